// SPDX-License-Identifier: GPL-3.0-or-later
// A front tab's address as a browser reports it: parsed the way the reader parses it, then
// turned into the host compared with the website list.
#include "FuzzInput.h"
#include "model/WebsiteAddress.h"

#include <QUrl>

namespace {
void check(const QUrl &address)
{
    const std::optional<QString> host = hostOfTabAddress(address);
    if (!host)
        return;
    FUZZ_REQUIRE(!host->isEmpty());
    FUZZ_REQUIRE(*host == host->toLower());
    const QString scheme = address.scheme().toLower();
    FUZZ_REQUIRE(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    check(QUrl(text, QUrl::StrictMode));
    check(QUrl(text, QUrl::TolerantMode));
    check(QUrl::fromEncoded(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))));
    return 0;
}
