// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct ViewContext;

// The main window's content once the first-run flow has been finished.
QWidget *createMainView(ViewContext &context, QWidget *parent);
