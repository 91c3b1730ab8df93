#pragma once

class QWidget;
struct ViewContext;

// The help window's content.
QWidget *createHelpView(ViewContext &context, QWidget *parent);
