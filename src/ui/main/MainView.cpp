// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MainView.h"

#include "ui/main/ContentView.h"

// Lets callers create the ContentView while knowing only QWidget.
QWidget *createMainView(ViewContext &context, QWidget *parent)
{
    return new ContentView(context, parent);
}
