// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ColorSchemeSource.h"

#include "ui/design/ColorSchemeEnvironment.h"

// Passes each new scheme on to the application, the initial one included, and emits changed only
// once the windows have been recoloured.
ColorSchemeSource::ColorSchemeSource(ColorScheme initial, QObject *parent)
    : QObject(parent), m_scheme(initial)
{
    setApplicationColorScheme(initial);
}

void ColorSchemeSource::setScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    setApplicationColorScheme(scheme);
    Q_EMIT changed(scheme);
}
