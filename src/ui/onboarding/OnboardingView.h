#pragma once

class QWidget;
struct ViewContext;

// The first-run flow, starting at its first step.
QWidget *createOnboardingView(ViewContext &context, QWidget *parent);
