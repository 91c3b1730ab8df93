// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/StyledText.h"

#include <optional>

// The tiny monospaced caption that labels the parts of every screen, always in capitals.
class MicroLabel : public StyledText {
    Q_OBJECT

public:
    // The text is shown upper-cased; without a colour the caption is drawn in inkMuted.
    explicit MicroLabel(const QString &text, std::optional<SchemeColor> color = std::nullopt,
                        QWidget *parent = nullptr);

    void setText(const QString &text);
};
