// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/FilterCheckView.h"

#include "engine/ColorFilterController.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the outcome of a filter check in one of two layouts fixed at construction. An unready
// check gives the status above its reasons, one per line. A ready one gives the status beside a
// button that starts a preview through the controller, with a note below for the result. The
// controller's change signal then drives the button's enabled state and the note's disappearance.
FilterCheckView::FilterCheckView(const FilterCheck &check, ColorFilterController &controller,
                                 QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_status(new StyledText(check.status, DesignFonts::proportional(13, QFont::DemiBold),
                              PaletteRole::ink, this))
{
    m_status->setWrapping(true);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // Returns before the button, the note and the controller connection exist. Their pointers stay
    // null, and the two handlers that use them unguarded are never connected.
    if (!check.ready) {
        stack->addWidget(m_status);
        m_reasons =
            new StyledText(check.reasons.join(u'\n'), DesignFonts::proportional(13, QFont::Normal),
                           PaletteRole::inkSecondary, this);
        m_reasons->setLineSpacing(4);
        m_reasons->setWrapping(true);
        stack->addWidget(m_reasons);
        return;
    }
    m_try = new FadowButton(tr("Try it"), FadowButtonStyle::Variant::ghost, this);
    m_try->setFont(DesignFonts::proportional(13, QFont::Medium));
    m_try->setToolTip(tr("Turns the screen gray for two seconds."));
    connect(m_try, &QAbstractButton::clicked, this, &FilterCheckView::tryFilter);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The stretch gives all spare width to the status, which wraps, while the button keeps its own
    // width.
    row->addWidget(m_status, 1, Qt::AlignVCenter);
    row->addWidget(m_try, 0, Qt::AlignVCenter);
    stack->addLayout(row);
    m_note = new StyledText(QString(), DesignFonts::proportional(12, QFont::Normal),
                            PaletteRole::inkMuted, this);
    m_note->setWrapping(true);
    m_note->hide();
    stack->addWidget(m_note);
    connect(&m_controller, &ColorFilterController::changed, this,
            &FilterCheckView::followController);
}

void FilterCheckView::tryFilter()
{
    QString said;
    const ColorFilterController::PreviewOutcome outcome = m_controller.startPreview();
    // Set before followController() runs below, which reads it. Only a shown preview ties the note
    // to its duration; a refusal or a failure stays readable after the controller's next change.
    m_noteLastsThePreview = outcome == ColorFilterController::PreviewOutcome::shown;
    switch (outcome) {
    case ColorFilterController::PreviewOutcome::shown:
        said = tr("Gray for two seconds, then back.");
        break;
    case ColorFilterController::PreviewOutcome::refused:
        said = tr("Hushtone is switching the filter right now. Try again in a moment.");
        break;
    case ColorFilterController::PreviewOutcome::failed:
        said = tr("The filter didn't turn on. Help says what to check.");
        break;
    }
    m_note->setText(said);
    m_note->show();
    // Brings the button in line at once, whether or not a change signal came with the attempt.
    followController();
}

void FilterCheckView::followController()
{
    const bool previewing = m_controller.isPreviewing();
    m_try->setEnabled(!previewing);
    // Once the colour is back, the note of the preview has said what it had to.
    if (!previewing && m_noteLastsThePreview) {
        // Cleared so that later controller changes leave alone a note that belongs to another
        // attempt.
        m_noteLastsThePreview = false;
        m_note->hide();
    }
}
