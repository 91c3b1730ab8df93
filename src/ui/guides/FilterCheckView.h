// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/guides/FilterCheck.h"

#include <QWidget>

class ColorFilterController;
class FadowButton;
class StyledText;

// The check of this session's grayscale filter inside the guide: the filter found and
// "Try it", which grays the screen for a moment; or, where there is none, why each one that
// could have served is missing.
class FilterCheckView : public QWidget {
    Q_OBJECT

public:
    FilterCheckView(const FilterCheck &check, ColorFilterController &controller,
                    QWidget *parent = nullptr);

    const StyledText *status() const { return m_status; }
    // Why each filter is missing; none when one is ready.
    const StyledText *reasons() const { return m_reasons; }
    // None when no filter is ready.
    FadowButton *tryButton() const { return m_try; }
    // What the last "Try it" came to; empty before and after.
    const StyledText *note() const { return m_note; }

private:
    void tryFilter();
    void followController();

    ColorFilterController &m_controller;
    StyledText *m_status;
    StyledText *m_reasons = nullptr;
    FadowButton *m_try = nullptr;
    StyledText *m_note = nullptr;
    bool m_noteLastsThePreview = false;
};
