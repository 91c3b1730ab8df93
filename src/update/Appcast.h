// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QUrl>

// One release of an RSS appcast.
struct AppcastItem {
    // The version releases are ordered by.
    QString version;
    // The version as people read it; the version itself when the feed gives none.
    QString displayVersion;
    // Plain text; markup in the feed is reduced to its text, never rendered or fetched.
    QString releaseNotes;
    // Where the user downloads the release: always an https link.
    QUrl downloadLink;
};

struct AppcastParse {
    QList<AppcastItem> items;
    // Set when the feed is no readable appcast.
    std::optional<QString> error;
};

// Reads an RSS appcast with its per-item version, short version, release notes and download
// link. Items without a version or an https download link are passed over.
AppcastParse parseAppcast(const QByteArray &feed);

// The item with the highest version, or none.
std::optional<AppcastItem> newestItem(const QList<AppcastItem> &items);
