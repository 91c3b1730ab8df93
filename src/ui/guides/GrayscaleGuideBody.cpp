// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/GrayscaleGuideBody.h"

#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/FilterCheckView.h"
#include "ui/guides/GrayscaleStepCard.h"
#include "ui/guides/OpenColorFilterSettings.h"

#include <QVBoxLayout>

namespace {
// Assembles the guide as one column: title, explanation, filter check, optional step card and
// settings button. The session's filter state is turned into a FilterCheck here, once for the
// check view and once for the steps. What appears is decided during construction and not
// revisited, so a filter or settings panel that turns up later does not alter a guide already
// built.
FilterCheck checkOf(SystemColorFilter &filter)
{
    return FilterCheck::of(filter.isAvailable(), filter.candidates(),
                           qEnvironmentVariable("XDG_SESSION_TYPE"));
}
} // namespace

GrayscaleGuideBody::GrayscaleGuideBody(bool isCompact, Workspace &workspace,
                                       ColorFilterController &controller, QWidget *parent)
    : QWidget(parent), m_compact(isCompact),
      m_titleText(new StyledText(
          tr("The filter\nHushtone will apply."),
          DesignFonts::proportional(isCompact ? 28 : 36, QFont::Bold, isCompact ? -0.9 : -1.1),
          PaletteRole::ink, this)),
      m_explanationText(new StyledText(
          tr("Hushtone flips your desktop's own grayscale filter on and off — there is nothing "
             "to choose. It uses GNOME's colour effects, elementary's monochrome filter, KWin's "
             "colour-blindness correction, Hyprland's screen shader or the X server's colour "
             "matrix, whichever this desktop has."),
          DesignFonts::proportional(13, QFont::Normal), PaletteRole::inkSecondary, this)),
      m_check(new FilterCheckView(checkOf(controller.filter()), controller, this)),
      m_openButton(new FadowButton(tr("Open Accessibility settings"),
                                   FadowButtonStyle::Variant::fadow, this))
{
    m_titleText->setLineSpacing(-4);
    m_explanationText->setLineSpacing(4);
    m_explanationText->setWrapping(true);
    m_openButton->setFont(DesignFonts::proportional(14, QFont::Medium));
    m_openButton->setLabelMargins(QMargins(0, 5, 0, 5));
    m_openButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A desktop without such settings gets no button: there is nothing it could open.
    const std::optional<AccessibilitySettingsPanel> panel = accessibilitySettingsPanel(workspace);
    // Hidden explicitly, the button stays hidden when the guide itself is shown, and the layout
    // gives it no room.
    m_openButton->setVisible(panel.has_value());
    // The panel is a local and is captured by value; the workspace is captured by reference and
    // must outlive the button.
    connect(m_openButton, &QAbstractButton::clicked, this,
            [&workspace, panel] { openColorFilterSettings(workspace, panel); });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Zero, so that the explicit gaps below are the whole distances between neighbours.
    stack->setSpacing(0);
    stack->addWidget(m_titleText);
    stack->addSpacing(14);
    stack->addWidget(m_explanationText);
    stack->addSpacing(24);
    stack->addWidget(m_check);
    stack->addSpacing(18);
    // Steps are empty just when the filter is ready; then the card pointer stays null and its
    // 18-pixel gap is left out too.
    if (const FilterCheck check = checkOf(controller.filter()); !check.steps.isEmpty()) {
        m_card = new GrayscaleStepCard(check.steps, this);
        // The card has a fixed size, and without the alignment the layout would centre it in a
        // wider column.
        stack->addWidget(m_card, 0, Qt::AlignLeft);
        stack->addSpacing(18);
    }
    stack->addWidget(m_openButton);
}
