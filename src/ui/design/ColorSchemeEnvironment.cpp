// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ColorSchemeEnvironment.h"

#include "ui/design/ChromePalette.h"

#include <optional>
#include <QApplication>
#include <QEvent>
#include <QPointer>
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

// Qt's own controls draw with the palette, so every window carries the one of the scheme it
// draws with; menus and tooltips are windows of their own. The application's palette stays
// the desktop's: ColorSchemeWatcher reads it to tell the desktop's scheme.
void dressWindow(QWidget *window)
{
    window->setPalette(chromePalette(colorSchemeOf(window)));
}

// Dresses each window as it is first polished, before it is shown.
class WindowDresser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                dressWindow(widget);
        }
        return false;
    }
};

void dressNewWindows()
{
    static QPointer<WindowDresser> dresser;
    if (dresser || !qApp)
        return;
    dresser = new WindowDresser(qApp);
    qApp->installEventFilter(dresser);
}

void recolour(QWidget *root)
{
    root->update();
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->isWindow())
            dressWindow(child);
        child->update();
    }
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
    dressNewWindows();
    widget->setPalette(chromePalette(scheme));
    recolour(widget);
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
    dressNewWindows();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        dressWindow(window);
        recolour(window);
    }
}
