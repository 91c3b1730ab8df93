// SPDX-License-Identifier: GPL-3.0-or-later
// What the user types into the website field: any text, accepted or rejected, never a crash,
// and an accepted host is one a browser tab can match.
#include "FuzzInput.h"
#include "model/WebsiteAddress.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> host = normalizedWebsiteHost(typed);
    if (!host)
        return 0;
    FUZZ_REQUIRE(!host->isEmpty());
    FUZZ_REQUIRE(*host == host->toLower());
    FUZZ_REQUIRE(!host->contains(u'/') && !host->contains(u'?') && !host->contains(u'#') &&
                 !host->contains(u'@') && !host->contains(u' '));
    return 0;
}
