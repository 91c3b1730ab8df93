// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file holding any bytes: loading never crashes and falls back to defaults, and
// what the user assigns afterwards is what the next launch reads.
#include "FuzzInput.h"
#include "model/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Created once in LLVMFuzzerInitialize, which must run before settingsPath() is used. All inputs
// share this folder and the one file in it.
QTemporaryDir *scratch = nullptr;

QString settingsPath()
{
    return scratch->filePath(QStringLiteral("hushtone.conf"));
}

// Each call builds a new store on the same path, which is how the target plays a second launch.
std::unique_ptr<AppSettings> load()
{
    return std::make_unique<AppSettings>(std::make_unique<DefaultsStore>(settingsPath()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Static because the application object must outlive this function.
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "*=false");
    scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/hushtone-fuzz-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        // Truncating removes what the previous input left behind, and the inner scope closes the
        // file so that its bytes are written out before load() reads them.
        QFile file(settingsPath());
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    std::unique_ptr<AppSettings> settings = load();
    FUZZ_REQUIRE(settings->installDate().isValid());
    for (const QString &host : settings->websiteHosts())
        FUZZ_REQUIRE(!host.isNull());

    const QStringList apps{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("firefox-esr")};
    const QStringList hosts{QStringLiteral("example.com")};
    settings->setAppBundleIds(apps);
    settings->setWebsiteHosts(hosts);
    settings->setMode(FilterMode::filterExceptIn);
    settings->setIsEnabled(false);
    settings->setHasCompletedOnboarding(true);
    settings->setVisibility(AppVisibility::menuBarOnly);
    // The one value compared below that is not assigned here: it comes from the fuzzed file or a
    // fallback, and must survive the reload either way.
    const QDateTime installDate = settings->installDate();
    // The first instance is gone before the second loads, as between two launches.
    settings.reset();

    const std::unique_ptr<AppSettings> again = load();
    FUZZ_REQUIRE(again->appBundleIds() == apps);
    FUZZ_REQUIRE(again->websiteHosts() == hosts);
    FUZZ_REQUIRE(again->mode() == FilterMode::filterExceptIn);
    FUZZ_REQUIRE(!again->isEnabled());
    FUZZ_REQUIRE(again->hasCompletedOnboarding());
    FUZZ_REQUIRE(again->visibility() == AppVisibility::menuBarOnly);
    FUZZ_REQUIRE(again->installDate() == installDate);
    return 0;
}
