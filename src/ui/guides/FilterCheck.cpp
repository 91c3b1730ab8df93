// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/FilterCheck.h"

namespace {

// Translates the results of a filter search into sentences for the user. When a filter is
// available, only its name goes into the status line. Otherwise each candidate is first tested for
// relevance to this session, then mapped to a reason and, where the user can act, to a step. The
// helpers here work on one candidate at a time; FilterCheck::of joins their answers and fills in
// general ones, so an unready check has at least one reason and two steps.
bool isWayland(const QString &sessionType)
{
    return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

// Xwayland answers for the X server in a Wayland session, but its colour matrix was never
// the way there: what counts is the compositor.
bool mattersHere(const DisplayFilterCandidate &candidate, const QString &sessionType)
{
    // A filter whose desktop isn't running says nothing about this session, so it gives neither a
    // reason nor a step.
    if (candidate.unavailable == FilterUnavailability::notRunning)
        return false;
    return !(candidate.kind == DisplayFilterKind::xServerColorMatrix && isWayland(sessionType));
}

QString reasonFor(const DisplayFilterCandidate &candidate)
{
    const QString name = FilterCheck::filterName(candidate.kind);
    // The dereference needs a set value: the caller skips candidates without one before it asks
    // for a reason or a step.
    switch (*candidate.unavailable) {
    // Dropped by mattersHere() beforehand; the case is listed so that the switch names each value
    // and needs no default.
    case FilterUnavailability::notRunning:
        break;
    case FilterUnavailability::notInstalled:
        return FilterCheck::tr("%1 is missing: its settings are not installed.").arg(name);
    case FilterUnavailability::tooOld:
        if (candidate.kind == DisplayFilterKind::kwinColorBlindnessCorrection)
            return FilterCheck::tr("%1 is missing: Plasma older than 6.6 has no grayscale "
                                   "filter.")
                .arg(name);
        return FilterCheck::tr("%1 is missing: this version of the desktop has none.").arg(name);
    case FilterUnavailability::needsOpenGL:
        return FilterCheck::tr("%1 can't run: KWin draws without OpenGL here.").arg(name);
    case FilterUnavailability::noAnswer:
        return FilterCheck::tr("%1 didn't answer.").arg(name);
    case FilterUnavailability::noColorMatrix:
        return FilterCheck::tr("%1 is missing: the graphics driver offers none.").arg(name);
    case FilterUnavailability::unusable:
        return FilterCheck::tr("%1 can't be used safely in this session.").arg(name);
    }
    return {};
}

QString stepFor(const DisplayFilterCandidate &candidate)
{
    // An empty answer means the user has nothing to do about this cause, and the caller then adds
    // no step.
    switch (*candidate.unavailable) {
    case FilterUnavailability::notRunning:
    case FilterUnavailability::unusable:
        break;
    case FilterUnavailability::notInstalled:
        // The missing settings come from different packages, so the step depends on which filter
        // lacks them.
        return candidate.kind == DisplayFilterKind::elementaryMonochrome
                   ? FilterCheck::tr("Reinstall Gala, elementary's window manager")
                   : FilterCheck::tr("Install gsettings-desktop-schemas");
    case FilterUnavailability::tooOld:
        return FilterCheck::tr("Update to Plasma 6.6 or newer");
    case FilterUnavailability::needsOpenGL:
        return FilterCheck::tr("Use a graphics driver with OpenGL");
    case FilterUnavailability::noAnswer:
        return FilterCheck::tr("Log out and back in");
    case FilterUnavailability::noColorMatrix:
        return FilterCheck::tr("Use a driver with a colour matrix");
    }
    return {};
}

} // namespace

QString FilterCheck::filterName(DisplayFilterKind kind)
{
    switch (kind) {
    case DisplayFilterKind::gnomeColorEffects:
        return tr("GNOME's colour effects");
    case DisplayFilterKind::elementaryMonochrome:
        return tr("elementary's monochrome filter");
    case DisplayFilterKind::kwinColorBlindnessCorrection:
        return tr("KWin's colour-blindness correction");
    case DisplayFilterKind::hyprlandScreenShader:
        return tr("Hyprland's screen shader");
    case DisplayFilterKind::xServerColorMatrix:
        return tr("the X server's colour matrix");
    }
    return {};
}

FilterCheck FilterCheck::of(bool available, const QList<DisplayFilterCandidate> &candidates,
                            const QString &sessionType)
{
    FilterCheck check;
    if (available) {
        check.ready = true;
        // Takes the first candidate with no obstacle. If the list holds none although a filter is
        // reported available, a general name stands in, so the end iterator is not dereferenced.
        const auto chosen = std::find_if(
            candidates.cbegin(), candidates.cend(),
            [](const DisplayFilterCandidate &candidate) { return !candidate.unavailable; });
        const QString name = chosen == candidates.cend() ? tr("the desktop's grayscale filter")
                                                         : filterName(chosen->kind);
        check.status = tr("Found here: %1 — ready.").arg(name);
        return check;
    }
    check.status = tr("No grayscale filter found on this desktop.");
    for (const DisplayFilterCandidate &candidate : candidates) {
        if (!candidate.unavailable || !mattersHere(candidate, sessionType))
            continue;
        check.reasons.append(reasonFor(candidate));
        // Two candidates can share a remedy: if both gave no answer, both reasons are listed but
        // "Log out and back in" appears once.
        if (const QString step = stepFor(candidate); !step.isEmpty() && !check.steps.contains(step))
            check.steps.append(step);
    }
    // Reached when no candidate mattered, for example when none is running, or when only the X
    // server's matrix was left in a Wayland session.
    if (check.reasons.isEmpty())
        check.reasons.append(isWayland(sessionType)
                                 ? tr("This Wayland compositor has no filter Hushtone can switch.")
                                 : tr("None of the desktops whose filter Hushtone can switch "
                                      "runs here."));
    // Reasons can exist without steps: a lone unusable candidate gives one reason and no step, so
    // the list becomes this general advice followed by reopening Hushtone.
    if (check.steps.isEmpty())
        check.steps.append(tr("Log in to GNOME, Plasma or Hyprland"));
    // The filter is looked for once per run.
    check.steps.append(tr("Open Hushtone again"));
    return check;
}
