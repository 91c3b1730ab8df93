#include "ui/guides/GrayscaleGuideBody.h"

#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/GrayscaleStepCard.h"
#include "ui/guides/OpenColorFilterSettings.h"

#include <QVBoxLayout>

GrayscaleGuideBody::GrayscaleGuideBody(bool isCompact, Workspace &workspace, QWidget *parent)
    : QWidget(parent), compact(isCompact),
      titleText(new StyledText(
          tr("Pick the filter\nHushtone will apply."),
          DesignFonts::proportional(isCompact ? 28 : 36, QFont::Bold, isCompact ? -0.9 : -1.1),
          PaletteRole::ink, this)),
      explanationText(new StyledText(
          tr("Hushtone flips macOS's built-in color filter on and off — it doesn't choose one "
             "for you. Set the filter type to Grayscale and Hushtone will apply grayscale. Pick "
             "Red/Green or Blue/Yellow instead and Hushtone will apply that. Most people want "
             "Grayscale."),
          DesignFonts::proportional(13, QFont::Normal), PaletteRole::inkSecondary, this)),
      card(new GrayscaleStepCard(this)),
      openButton(new FadowButton(tr("Open Accessibility settings"),
                                 FadowButtonStyle::Variant::fadow, this))
{
    titleText->setLineSpacing(-4);
    explanationText->setLineSpacing(4);
    explanationText->setWrapping(true);
    openButton->setFont(DesignFonts::proportional(14, QFont::Medium));
    openButton->setLabelMargins(QMargins(0, 5, 0, 5));
    openButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(openButton, &QAbstractButton::clicked, this,
            [&workspace] { openColorFilterSettings(workspace); });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(titleText);
    stack->addSpacing(14);
    stack->addWidget(explanationText);
    stack->addSpacing(24);
    stack->addWidget(card, 0, Qt::AlignLeft);
    stack->addSpacing(18);
    stack->addWidget(openButton);
}
