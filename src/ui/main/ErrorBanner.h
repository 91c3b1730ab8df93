// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/WriteFailure.h"
#include "platform/DisplayFilterCandidate.h"
#include "platform/FrontmostFollowing.h"

#include <functional>
#include <optional>
#include <QList>
#include <QWidget>

class FadowButton;
class StyledText;

// Says that switching the colour filter failed, or that the settings cannot be saved and so
// the screen stays in colour, or that this desktop does not tell which application is in
// front and how to change that; offers the help window, and where Hushtone can set up what
// is missing, that setup. Shown by its owner only while one of these holds.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(std::function<void()> openHelp, std::function<void()> setUpFollowing = {},
                         QWidget *parent = nullptr);

    static constexpr int maximumBannerWidth = 560;

    // The failure to tell: none for a switch the desktop did not make, with the filters the
    // session was searched for, so that a reason the user can act on is told.
    void showFailure(const std::optional<WriteFailure> &unsaved,
                     const QList<DisplayFilterCandidate> &candidates = {});
    // What the banner says about a switch the desktop did not make.
    static QString switchFailureText(const QList<DisplayFilterCandidate> &candidates);
    // The frontmost application cannot be followed, for this reason (never following).
    void showNotFollowing(FrontmostFollowing following);

    FadowButton *helpButton() const { return m_help; }
    FadowButton *setUpButton() const { return m_setUp; }
    const StyledText *message() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_card;
    StyledText *m_text;
    FadowButton *m_help;
    FadowButton *m_setUp;
};
