// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/CtmMatrix.h"

#include <cmath>

namespace {
// Converts colour matrices between doubles and the 32-bit word pairs of the output property, and
// compares two of them with a tolerance. Encoding and decoding share the sign bit and the scale
// defined here, so a change to either constant affects both directions.
constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
constexpr double fractionScale = 4294967296.0; // 2^32
} // namespace

CtmItems encodeCtm(const ColorMatrix &matrix)
{
    CtmItems items{};
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        const double magnitude = std::fabs(matrix[i]) * fractionScale;
        // Magnitudes beyond the 63 bits (and NaN) are no colour matrix anyone means.
        std::uint64_t fixed = magnitude < 9.2e18 ? std::uint64_t(std::llround(magnitude)) : 0;
        // Zero never gets the sign bit, so -0.0 encodes like 0.0. For -0.5 the magnitude is
        // 0x80000000, and both the low and the high word become 0x80000000.
        if (std::signbit(matrix[i]) && fixed != 0)
            fixed |= signBit;
        items[2 * i] = std::uint32_t(fixed & 0xffffffffu);
        items[2 * i + 1] = std::uint32_t(fixed >> 32);
    }
    return items;
}

std::optional<ColorMatrix> decodeCtm(std::span<const std::uint32_t> items)
{
    if (items.size() != CtmItems().size())
        return std::nullopt;
    ColorMatrix matrix{};
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        const std::uint64_t fixed = std::uint64_t(items[2 * i]) | std::uint64_t(items[2 * i + 1])
                                                                      << 32;
        const double magnitude = double(fixed & ~signBit) / fractionScale;
        matrix[i] = (fixed & signBit) ? -magnitude : magnitude;
    }
    return matrix;
}

bool sameColorMatrix(const ColorMatrix &a, const ColorMatrix &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        // One fixed-point step is about 2.3e-10, so rounding in an encode and decode round trip
        // stays well inside this tolerance.
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    }
    return true;
}
