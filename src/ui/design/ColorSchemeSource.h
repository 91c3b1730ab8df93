// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <QObject>

// The desktop's current colour scheme as the application sees it. Setting a new scheme
// makes it the application's scheme and recolours every open window.
class ColorSchemeSource : public QObject {
    Q_OBJECT

public:
    explicit ColorSchemeSource(ColorScheme initial = ColorScheme::light, QObject *parent = nullptr);

    ColorScheme scheme() const { return m_scheme; }
    // Does nothing when the scheme is already in effect.
    void setScheme(ColorScheme scheme);

Q_SIGNALS:
    void changed(ColorScheme scheme);

private:
    ColorScheme m_scheme;
};
