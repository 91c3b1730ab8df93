// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FilterMode.h"

// Turns a mode into its text and back; the way back searches with the forward mapping, so the two
// cannot disagree.
QString rawValue(FilterMode mode)
{
    switch (mode) {
    case FilterMode::filterOnlyIn:
        return QStringLiteral("filterOnlyIn");
    case FilterMode::filterExceptIn:
        return QStringLiteral("filterExceptIn");
    }
    return {};
}

// The match is exact, case included; other text, even empty, gives none.
std::optional<FilterMode> filterModeFromRaw(const QString &raw)
{
    for (FilterMode mode : allFilterModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}
