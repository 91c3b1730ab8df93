// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>

// The grayscale filters Hushtone can switch, in the order a session is searched for one.
enum class DisplayFilterKind {
    gnomeColorEffects,
    elementaryMonochrome,
    kwinColorBlindnessCorrection,
    hyprlandScreenShader,
    xServerColorMatrix,
};

// Why a filter cannot be used in this session.
enum class FilterUnavailability {
    // Its desktop or compositor does not run in this session.
    notRunning,
    // The desktop runs, but the settings the filter lives in are not installed.
    notInstalled,
    // The desktop runs in a version that has no such filter.
    tooOld,
    // The compositor draws without OpenGL, which the filter needs.
    needsOpenGL,
    // The desktop runs but did not answer.
    noAnswer,
    // The X server runs, but no screen's driver offers a colour matrix.
    noColorMatrix,
    // This session's names or paths cannot be handed to the desktop safely.
    unusable,
};

// One filter looked at when the session's filter was chosen.
struct DisplayFilterCandidate {
    DisplayFilterKind kind;
    // None for the filter chosen.
    std::optional<FilterUnavailability> unavailable;
    // The facts behind the answer in plain words, for the log and the diagnostics.
    QString detail;

    friend bool operator==(const DisplayFilterCandidate &,
                           const DisplayFilterCandidate &) = default;
};

// The filter's own name in the words of its desktop, for the log and the diagnostics.
QString displayFilterName(DisplayFilterKind kind);
