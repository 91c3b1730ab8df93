// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ColorSchemeEnvironment.h"

#include <optional>
#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char schemeProperty[] = "hushtoneColorScheme";

std::optional<ColorScheme> schemeIn(const QObject *object)
{
    const QVariant value = object->property(schemeProperty);
    if (!value.isValid())
        return std::nullopt;
    return value.toBool() ? ColorScheme::dark : ColorScheme::light;
}

void store(QObject *object, ColorScheme scheme)
{
    object->setProperty(schemeProperty, scheme == ColorScheme::dark);
}

void repaint(QWidget *root)
{
    root->update();
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->update();
}

} // namespace

ColorScheme colorSchemeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto scheme = schemeIn(w))
            return *scheme;
    }
    return applicationColorScheme();
}

void overrideColorScheme(QWidget *widget, ColorScheme scheme)
{
    store(widget, scheme);
    repaint(widget);
}

ColorScheme applicationColorScheme()
{
    if (!qApp)
        return ColorScheme::light;
    return schemeIn(qApp).value_or(ColorScheme::light);
}

void setApplicationColorScheme(ColorScheme scheme)
{
    if (!qApp)
        return;
    store(qApp, scheme);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        repaint(window);
}
