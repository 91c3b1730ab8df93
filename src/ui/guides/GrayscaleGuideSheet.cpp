// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/guides/GrayscaleGuideSheet.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/GrayscaleGuideBody.h"

#include <QPainter>
#include <QVBoxLayout>

GrayscaleGuideSheet::GrayscaleGuideSheet(Workspace &workspace, ColorFilterController &controller,
                                         std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_caption(new MicroLabel(tr("00 — Filter"), std::nullopt, this)),
      m_guide(new GrayscaleGuideBody(true, workspace, controller, this)),
      m_gotIt(new FadowButton(tr("Got it"), FadowButtonStyle::Variant::ghost, this))
{
    m_gotIt->setFont(DesignFonts::proportional(13, QFont::Medium));
    m_gotIt->setLabelMargins(QMargins(0, 5, 0, 5));
    m_gotIt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_gotIt, &QAbstractButton::clicked, this, [close = std::move(onClose)] {
        if (close)
            close();
    });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(0);
    stack->addWidget(m_caption);
    stack->addSpacing(14);
    stack->addWidget(m_guide);
    stack->addSpacing(20);
    stack->addWidget(m_gotIt);
    stack->addStretch();
    // Below its content's height for a width the presenter does not go: the explanation
    // wraps, so that height depends on the width. Where the filter is ready there are no
    // steps to show, and the shorter content sets the height alone.
    setMinimumSize(460, m_guide->stepCard() ? 480 : 0);
}

void GrayscaleGuideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
}
