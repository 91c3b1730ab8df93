// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// One supported browser. Its identity is bundleId, the key under which its access state is
// kept; otherIds are the ids the same browser runs under elsewhere (packaged variants,
// Flatpak). tabProperty names how the front tab's document is found, urlProperty which of
// the document's attributes holds its address.
struct Browser {
    QString bundleId;
    QString name;
    QString tabProperty;
    QString urlProperty;
    QStringList otherIds;

    friend bool operator==(const Browser &, const Browser &) = default;
};

size_t qHash(const Browser &browser, size_t seed = 0);

// The supported browsers, in the order every list of browsers follows.
const QList<Browser> &supportedBrowsers();
// The browser running under this exact id (case-sensitive), or none.
std::optional<Browser> browserForBundleId(const QString &bundleId);
