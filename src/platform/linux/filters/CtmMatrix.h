// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The RandR "CTM" output property: a 3 x 3 colour transformation matrix, row-major, each
// entry an S31.32 sign-magnitude fixed-point number stored as two 32-bit items, low word
// first.
using ColorMatrix = std::array<double, 9>;
using CtmItems = std::array<std::uint32_t, 18>;

inline constexpr ColorMatrix identityColorMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Every channel becomes the pixel's luma (Rec. 709 weights): a full grayscale.
inline constexpr ColorMatrix lumaColorMatrix = {0.2126, 0.7152, 0.0722, 0.2126, 0.7152,
                                                0.0722, 0.2126, 0.7152, 0.0722};

CtmItems encodeCtm(const ColorMatrix &matrix);
// The matrix the items hold; none unless there are exactly 18.
std::optional<ColorMatrix> decodeCtm(std::span<const std::uint32_t> items);
// Equal within what the fixed-point encoding can keep.
bool sameColorMatrix(const ColorMatrix &a, const ColorMatrix &b);
