// SPDX-License-Identifier: GPL-3.0-or-later
// What a window claims about itself (GTK and KDE application ids, WM_CLASS, process id) and
// what its process's sandbox files hold: the application id is an installed entry or none.
#include "BuildConfig.h"
#include "FuzzInput.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/ProcessFacts.h"
#include "platform/linux/frontmost/WindowApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Built once, after the entries and the environment are in place, then shared by all inputs.
DesktopEntryIndex *entries = nullptr;

// The file name makes the id. The extra text lands at the end of the group, so it must be empty or
// whole lines ending in a newline.
void writeEntry(const QString &applications, const QString &id, const QByteArray &extra)
{
    QFile file(applications + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + id.toUtf8() +
               "\n" + extra);
}

// The process id the window names: none, this process, a process that is surely there,
// one that is not, or any number at all.
std::optional<qint64> pidFrom(FuzzInput &input)
{
    // A first byte of 7 gives 7 % 5 = 2, hence process 1. An exhausted input reads as 0 and so
    // names no process.
    switch (input.byte() % 5) {
    case 0:
        return std::nullopt;
    case 1:
        return QCoreApplication::applicationPid();
    case 2:
        return 1;
    case 3:
        return std::numeric_limits<qint32>::max();
    default: {
        // Eight bytes, highest first: six zeros, then 1 and 2, give 258. Missing bytes count as 0,
        // and a set top bit makes the number negative.
        qint64 pid = 0;
        for (int i = 0; i < 8; ++i)
            pid = (pid << 8) | input.byte();
        return pid;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir data(QDir::tempPath() + QStringLiteral("/hushtone-fuzz-XXXXXX"));
    const QString applications = data.filePath(QStringLiteral("applications"));
    QDir().mkpath(applications);
    // The entries differ in how a window class can lead to them: a class unlike the id, one
    // differing only in case, and two without any.
    writeEntry(applications, QStringLiteral("org.gnome.TextEditor"),
               "StartupWMClass=gnome-text-editor\n");
    writeEntry(applications, QStringLiteral("firefox-esr"), "StartupWMClass=Firefox-esr\n");
    writeEntry(applications, QStringLiteral("chromium"), "");
    writeEntry(applications, QStringLiteral("org.kde.kate"), "Terminal=false\n");
    // Both variables point at the temporary folder before the index is built, so the applications
    // installed on the machine don't change the outcome of an input.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("QT_LOGGING_RULES", "*=false");
    entries = new DesktopEntryIndex;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    WindowFacts facts;
    // The order of these reads is the corpus format: the process id takes one byte or nine, then
    // come five texts, and the rest is the sandbox file. Reordering them would change what every
    // saved input means.
    facts.pid = pidFrom(input);
    facts.gtkApplicationId = input.text();
    facts.kdeDesktopFile = input.text();
    facts.wmInstance = input.text();
    facts.wmClass = input.text();
    facts.shellAppId = input.text();

    const RunningApplication application = applicationOfWindow(facts, *entries);
    FUZZ_REQUIRE(application.pid == facts.pid.value_or(0));
    // The program's own id is exempt, since it is not among the four entries written above.
    if (application.bundleId && *application.bundleId != QLatin1String(BuildConfig::appId))
        FUZZ_REQUIRE(entries->contains(*application.bundleId));

    // Both parsers get the same bytes, so each also meets content meant for the other.
    const QByteArray sandboxFile = input.rest();
    if (const std::optional<QString> id = sandboxAppIdFromCgroup(sandboxFile))
        FUZZ_REQUIRE(!id->isEmpty());
    if (const std::optional<QString> id = sandboxAppIdFromFlatpakInfo(sandboxFile))
        FUZZ_REQUIRE(!id->isEmpty());
    return 0;
}
