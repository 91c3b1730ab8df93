// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a browser's reply holds (delivery error, reply error, address text), the reader
// turns it into one result: an address that parses and is not empty, nothing, or a failure;
// and a reply's address then yields a host or none.
#include "browsers/BrowserURLReader.h"
#include "browsers/ReaderStatus.h"
#include "FuzzInput.h"
#include "model/WebsiteAddress.h"

#include <QCoreApplication>

namespace {
// Answers every request with the reply the current input describes.
class ScriptedBackend final : public FrontTabBackend {
public:
    FrontTabReply reply;
    FrontTabReply requestFrontTabAddress(const Browser &, qint64) override { return reply; }
    ReaderStatus determinePermission(const Browser &, const QList<qint64> &, bool) override
    {
        return reply.replyError;
    }
    void setTabChangeListener(std::function<void()>) override {}
};

ScriptedBackend *scripted = nullptr;
BrowserURLReader *reader = nullptr;

// Error numbers: the ones the reader knows, or any number.
ReaderStatus codeFrom(FuzzInput &input)
{
    static const ReaderStatus known[] = {ReaderStatus::ok,
                                         ReaderStatus::processNotRunning,
                                         ReaderStatus::timedOut,
                                         ReaderStatus::invalidIndex,
                                         ReaderStatus::noSuchObject,
                                         ReaderStatus::notPermitted,
                                         ReaderStatus::consentRequired,
                                         ReaderStatus::browserNotAccessible};
    const uint8_t choice = input.byte();
    if (choice < 200)
        return known[choice % std::size(known)];
    qint64 code = 0;
    for (int i = 0; i < 8; ++i)
        code = (code << 8) | input.byte();
    return ReaderStatus{code};
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "*=false");
    auto platform = std::make_unique<ScriptedBackend>();
    scripted = platform.get();
    reader = new BrowserURLReader(std::move(platform));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t shape = input.byte();
    FrontTabReply reply;
    if (shape & 1)
        reply.sendError = codeFrom(input);
    reply.replyError = (shape & 2) ? codeFrom(input) : ReaderStatus::ok;
    if (shape & 4)
        reply.text = input.text();
    scripted->reply = reply;

    const Browser &browser = supportedBrowsers().at((shape >> 3) % supportedBrowsers().size());
    const TabReadResult result = reader->readFrontTabAddress(browser, 0);
    FUZZ_REQUIRE(!(result.failure && result.address));
    if (result.address) {
        FUZZ_REQUIRE(!reply.sendError && reply.replyError == ReaderStatus::ok);
        FUZZ_REQUIRE(result.address->isValid() && !result.address->isEmpty());
        if (const std::optional<QString> host = hostOfTabAddress(*result.address))
            FUZZ_REQUIRE(!host->isEmpty() && *host == host->toLower());
    }

    const AccessCheckResult access = reader->checkAutomationAccess(browser, {}, false);
    FUZZ_REQUIRE(access.granted() == (reply.replyError == ReaderStatus::ok));
    return 0;
}
