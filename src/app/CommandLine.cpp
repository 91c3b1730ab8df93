// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/EarlyAnswer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

// Declares the command-line options and answers the ones that only print information.
// describeOptions fills a parser but acts on nothing. answerInformationOptions looks for help and
// version options in the raw arguments and, on a match, hands over to answerEarly, which builds a
// parser through describeOptions and runs the lambda on it. The texts are translated while the
// options are added, so the message catalogues must be loaded before describeOptions is called.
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
    // These drive the instance that is already running, and exit.
    const auto remote = [&options](const char *name, const char *description,
                                   const QString &valueName = {}) {
        // The callers mark their texts with QT_TRANSLATE_NOOP so that the translation tools find
        // them; the lookup happens here, at run time. An empty value name makes a plain switch
        // such as --on, while a name such as MINUTES makes the option take a value, as in --pause
        // 15 or --pause=15.
        options.addOption(QCommandLineOption(QString::fromLatin1(name),
                                             QCoreApplication::translate("main", description),
                                             valueName));
    };
    remote("on", QT_TRANSLATE_NOOP("main", "Turn the running Hushtone on."));
    remote("off", QT_TRANSLATE_NOOP("main", "Turn the running Hushtone off."));
    remote("toggle", QT_TRANSLATE_NOOP("main", "Turn the running Hushtone on or off."));
    // The range is stated for the reader of the help only; the parser hands over the value as an
    // unchecked string.
    remote("pause",
           QT_TRANSLATE_NOOP("main", "Keep the screen in colour for the given number of minutes "
                                     "(1 to 10080); Hushtone then carries on by itself."),
           QCoreApplication::translate("main", "MINUTES"));
    remote("resume", QT_TRANSLATE_NOOP("main", "End a pause now."));
    remote("status", QT_TRANSLATE_NOOP("main", "Say whether the running Hushtone is on, until "
                                               "when it is paused, its mode and what is in "
                                               "front."));
    remote("json", QT_TRANSLATE_NOOP("main", "With --status: answer in JSON."));
    remote("add-app",
           QT_TRANSLATE_NOOP("main", "Add an application (the name of its desktop entry "
                                     "without .desktop) to the list."),
           QCoreApplication::translate("main", "ID"));
    remote("add-site", QT_TRANSLATE_NOOP("main", "Add a website to the list."),
           QCoreApplication::translate("main", "TEXT"));
    // Setting the description replaces the earlier one, so the first text is read back and the
    // exit statuses are appended after a line break.
    options.setApplicationDescription(
        options.applicationDescription() + u'\n' +
        QCoreApplication::translate("main", "Exit status of the options that drive the running "
                                            "Hushtone: 0 done, 1 refused, 2 a wrong option, "
                                            "3 Hushtone is not running."));
}

void answerInformationOptions(int argc, char *argv[])
{
    // These are compared as plain text before any parser exists, so the dashes belong to the names
    // and both the short and long spellings have to be listed.
    const QStringList informationOptions = {QStringLiteral("-h"), QStringLiteral("--help"),
                                            QStringLiteral("-?"), QStringLiteral("--help-all"),
                                            QStringLiteral("-v"), QStringLiteral("--version")};
    if (!isAskedFor(argc, argv, informationOptions))
        return;
    answerEarly(argc, argv, [](QCommandLineParser &options) {
        // Options of Qt's window system (-platform, -display, …) mean nothing here; an answer
        // is given whatever else is on the line, and process() would refuse them.
        options.parse(QCoreApplication::arguments());
        // Version is tested first, so it wins when help is asked for as well: --help --version
        // prints the version. The short form -v counts as "version" here. What remains, including
        // --help-all, gets the help text.
        if (options.isSet(QStringLiteral("version")))
            options.showVersion();
        options.showHelp();
        // Both showVersion and showHelp end the process themselves; the value is there because the
        // callback has to return a status.
        return 0;
    });
}
