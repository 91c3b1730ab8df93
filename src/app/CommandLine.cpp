// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/TranslationCatalogues.h"
#include "BuildConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

void describeOptions(QCommandLineParser &options)
{
    options.setApplicationDescription(
        QCoreApplication::translate("main", "Takes the colour out of the screen while distracting "
                                            "applications or websites are in front."));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption(QCommandLineOption(
        QStringLiteral("background"),
        QCoreApplication::translate(
            "main", "Start without opening the window (once the first-run flow "
                    "is done); the tray, a second launch or the desktop opens it.")));
}

void answerInformationOptions(int argc, char *argv[])
{
    const QStringList informationOptions = {QStringLiteral("-h"), QStringLiteral("--help"),
                                            QStringLiteral("-?"), QStringLiteral("--help-all"),
                                            QStringLiteral("-v"), QStringLiteral("--version")};
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i)
        asked = informationOptions.contains(QString::fromLocal8Bit(argv[i]));
    if (!asked)
        return;

    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Hushtone"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::version));
    const TranslationCatalogues catalogues;
    QCommandLineParser options;
    describeOptions(options);
    // Options of Qt's window system (-platform, -display, …) mean nothing here; an answer is
    // given whatever else is on the line, and process() would refuse them.
    options.parse(QCoreApplication::arguments());
    if (options.isSet(QStringLiteral("version")))
        options.showVersion();
    options.showHelp();
}
