// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QString>
#include <QUrl>

// The host to store for what the user typed into the website field, or none when the
// entry is rejected. The host keeps the form it was typed in (Unicode or punycode).
std::optional<QString> normalizedWebsiteHost(const QString &text);

// The host of a browser tab's address, or none when the tab shows no website (a local
// file, a browser page, an address without host).
std::optional<QString> hostOfTabAddress(const QUrl &address);

// The form in which two hosts are compared: internationalised names in their ASCII (punycode)
// form, since the parser gives some names in Unicode and others in punycode depending on
// their ending. A host that has no such form is compared as it is.
QString comparableHost(QStringView host);
