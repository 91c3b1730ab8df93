// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/Palette.h"

namespace {

// Holds a dark and a light colour for each palette role and hands out the one for a scheme.
// paletteColor gets the pair from valuesOf and picks one side; a scheme other than dark gets the
// light value.
struct RoleValues {
    QColor dark;
    QColor light;
};

RoleValues valuesOf(PaletteRole role)
{
    // There is no default label, so a compiler that warns about switches can point out a role
    // added without colours. The braces below fill RoleValues in its declared order, dark first.
    switch (role) {
    case PaletteRole::ink:
        return {QColor::fromRgbF(0.953f, 0.945f, 0.929f), QColor::fromRgbF(0.102f, 0.098f, 0.086f)};
    case PaletteRole::paper:
        return {QColor::fromRgbF(0.055f, 0.055f, 0.055f), QColor::fromRgbF(0.957f, 0.945f, 0.925f)};
    case PaletteRole::inkSecondary:
        return {QColor::fromRgbF(0.722f, 0.71f, 0.686f), QColor::fromRgbF(0.337f, 0.329f, 0.306f)};
    case PaletteRole::inkMuted:
        return {QColor::fromRgbF(0.486f, 0.478f, 0.463f), QColor::fromRgbF(0.541f, 0.529f, 0.502f)};
    case PaletteRole::rule:
        return {QColor::fromRgbF(0.29f, 0.286f, 0.275f), QColor::fromRgbF(0.725f, 0.71f, 0.675f)};
    case PaletteRole::accent:
        return {QColor::fromRgbF(0.89f, 0.29f, 0.149f), QColor::fromRgbF(0.757f, 0.196f, 0.094f)};
    }
    // Both colours are invalid QColors here, for a value that matches no case.
    return {};
}

} // namespace

QColor paletteColor(PaletteRole role, ColorScheme scheme)
{
    const RoleValues values = valuesOf(role);
    return scheme == ColorScheme::dark ? values.dark : values.light;
}
