// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowMemory.h"

#include "platform/linux/common/FreedHeap.h"
#include "ui/design/StyledText.h"

#include <QApplication>
#include <QFont>

void releaseWindowMemory()
{
    if (QApplication::activePopupWidget())
        return;
    // The texts keep the lines they drew, and those hold their font engines.
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *text = qobject_cast<StyledText *>(widget))
            text->releaseGlyphs();
    }
    // Qt keeps every font engine it made for as long as its cache stays under a few
    // megabytes, which a program this size never reaches; dropping the cache frees the
    // engines no widget holds. Fonts in use look up fresh engines on their next use.
    QFont::cleanup();
    returnFreedHeap();
}
