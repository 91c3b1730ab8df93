// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsers/Browser.h"

#include <QHashFunctions>

// Holds the fixed table of browsers the program can read and finds the entry an application id
// belongs to. The table is built on first use and then shared by reference, while a lookup hands
// back a copy the caller may keep. The hash takes in the same five fields the defaulted equality
// compares, so equal browsers hash alike.
size_t qHash(const Browser &browser, size_t seed)
{
    return qHashMulti(seed, browser.bundleId, browser.name, browser.tabProperty,
                      browser.urlProperty, browser.otherIds);
}

const QList<Browser> &supportedBrowsers()
{
    // The Chromium family exposes the tab's address as the document's "URI" attribute,
    // Firefox as "DocURL"; both link the active window to the document it embeds. Snap exports
    // its applications' entries as "<snap>_<app>".
    static const QList<Browser> browsers{
        {QStringLiteral("google-chrome"),
         QStringLiteral("Google Chrome"),
         QStringLiteral("EMBEDS"),
         QStringLiteral("URI"),
         {QStringLiteral("com.google.Chrome")}},
        {QStringLiteral("brave-browser"),
         QStringLiteral("Brave"),
         QStringLiteral("EMBEDS"),
         QStringLiteral("URI"),
         {QStringLiteral("com.brave.Browser"), QStringLiteral("brave_brave")}},
        {QStringLiteral("microsoft-edge"),
         QStringLiteral("Microsoft Edge"),
         QStringLiteral("EMBEDS"),
         QStringLiteral("URI"),
         {QStringLiteral("com.microsoft.Edge")}},
        {QStringLiteral("chromium"),
         QStringLiteral("Chromium"),
         QStringLiteral("EMBEDS"),
         QStringLiteral("URI"),
         {QStringLiteral("org.chromium.Chromium"), QStringLiteral("chromium_chromium")}},
        {QStringLiteral("firefox"),
         QStringLiteral("Firefox"),
         QStringLiteral("EMBEDS"),
         QStringLiteral("DocURL"),
         {QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox"),
          QStringLiteral("firefox_firefox")}},
    };
    return browsers;
}

std::optional<Browser> browserForBundleId(const QString &bundleId)
{
    for (const Browser &browser : supportedBrowsers()) {
        // An entry matches by its main id or by one of its other ids: "firefox_firefox" is found
        // in otherIds and yields the entry whose bundleId is "firefox", so state keyed by bundleId
        // is shared by all variants.
        if (browser.bundleId == bundleId || browser.otherIds.contains(bundleId))
            return browser;
    }
    return std::nullopt;
}
