// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/ModeCard.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// Pairs the wording for a filter mode with a switch that changes it. A mode comes in through
// setFilterOnlyIn, which sets both texts, the label colour and the switch position. A flip by the
// user goes out as filterOnlyInChosen and changes nothing but the switch, so the owner has to
// answer with setFilterOnlyIn for the texts to follow. m_following tells the two directions apart.
ModeCard::ModeCard(bool filterOnlyIn, QWidget *parent)
    : QWidget(parent),
      m_titleText(new StyledText(QString(), DesignFonts::proportional(18, QFont::DemiBold, -0.27),
                                 PaletteRole::ink, this)),
      m_descriptionText(new StyledText(QString(), DesignFonts::proportional(13, QFont::Normal),
                                       PaletteRole::inkSecondary, this)),
      m_label(new MicroLabel(tr("Fadow mode"), std::nullopt, this)),
      m_toggle(new FadowToggle(tr("Fadow mode"), this))
{
    m_descriptionText->setLineSpacing(2);
    m_descriptionText->setWrapping(true);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    texts->addWidget(m_titleText);
    texts->addWidget(m_descriptionText);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    controls->addWidget(m_label, 0, Qt::AlignVCenter);
    controls->addWidget(m_toggle, 0, Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    row->addLayout(texts, 1);
    row->addLayout(controls);

    // Runs before the connect below, so putting the switch in its first position emits no
    // filterOnlyInChosen.
    setFilterOnlyIn(filterOnlyIn);
    connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) {
        if (!m_following)
            Q_EMIT filterOnlyInChosen(on);
    });
}

void ModeCard::setFilterOnlyIn(bool filterOnlyIn)
{
    m_titleText->setText(filterOnlyIn ? tr("Fadow only listed apps.")
                                      : tr("Keep listed apps alive."));
    m_descriptionText->setText(
        filterOnlyIn ? tr("A short list of distractions. Everything else stays in color.")
                     : tr("A short list of focus apps. Everything else fades to gray."));
    m_label->setColor(filterOnlyIn ? SchemeColor(PaletteRole::accent)
                                   : SchemeColor(PaletteRole::inkMuted));
    // The switch animates on its own toggled signal, so it is not silenced; the flag keeps
    // a change that came from the settings from being sent back as the user's choice.
    if (m_toggle->isChecked() != filterOnlyIn) {
        // After a flip by the user the switch already agrees with the mode that comes back, and
        // this branch is skipped. setChecked emits toggled before it returns, so the flag has to
        // be raised before the call and lowered after it.
        m_following = true;
        m_toggle->setChecked(filterOnlyIn);
        m_following = false;
    }
}

void ModeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = colorSchemeOf(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, SchemeColor::tint(0.04, 0.025).resolve(scheme));
    // The outline lies inside the shape.
    constexpr qreal line = 0.5;
    // A pen is centred on its path, so half of the 0.5 line would fall outside the widget and be
    // clipped. Moving each side in by 0.25 keeps the whole line visible, and the radius shrinks
    // with it from 14 to 13.75.
    const QRectF inner = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(SchemeColor::hairline().resolve(scheme), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, cornerRadius - line / 2, cornerRadius - line / 2);
}
