// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ModeRow.h"

#include "model/AppSettings.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/MicroLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the filter mode held in the settings as words and a switch, and turns a click on the
// switch back into a mode. The constructor puts the texts on the left and the captioned switch on
// the right, then connects both directions. A click only writes the setting; follow() reads it
// back and updates texts, caption colour and switch together, so the settings decide what is
// shown.
ModeRow::ModeRow(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_title(new StyledText(QString(), DesignFonts::proportional(16, QFont::DemiBold, -0.24),
                             PaletteRole::ink, this)),
      m_description(new StyledText(QString(), DesignFonts::proportional(12, QFont::Normal),
                                   PaletteRole::inkSecondary, this)),
      m_caption(new MicroLabel(tr("Fadow mode"), std::nullopt, this)),
      m_toggle(new FadowToggle(tr("Fadow mode"), this))
{
    m_description->setLineSpacing(2);
    m_description->setWrapping(true);
    m_description->setMaximumWidth(540);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(new MicroLabel(tr("01 — Mode"), std::nullopt, this));
    text->addWidget(m_title);
    text->addWidget(m_description);

    auto *switchGroup = new QHBoxLayout;
    switchGroup->setSpacing(10);
    switchGroup->addWidget(m_caption, 0, Qt::AlignVCenter);
    switchGroup->addWidget(m_toggle, 0, Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 18, 48, 18);
    row->setSpacing(24);
    row->addLayout(text);
    row->addStretch(1);
    row->addLayout(switchGroup);

    // clicked is emitted for a user's click but not by setChecked(), so follow() can move the
    // switch without writing the mode again.
    connect(m_toggle, &QAbstractButton::clicked, this, [this](bool on) {
        m_settings.setMode(on ? FilterMode::filterOnlyIn : FilterMode::filterExceptIn);
    });
    connect(&m_settings, &AppSettings::changed, this, &ModeRow::follow);
    // The title and description were created empty; this fills them before any change is
    // signalled.
    follow();
}

void ModeRow::follow()
{
    const bool onlyListed = m_settings.mode() == FilterMode::filterOnlyIn;
    m_title->setText(onlyListed ? tr("Fadow only these apps.") : tr("Keep these apps alive."));
    m_description->setText(onlyListed
                               ? tr("Listed apps fade to gray. Everything else keeps its color.")
                               : tr("Listed apps stay in color. Everything else fades to gray."));
    m_caption->setColor(onlyListed ? SchemeColor(PaletteRole::accent)
                                   : SchemeColor(PaletteRole::inkMuted));
    m_toggle->setChecked(onlyListed);
}
