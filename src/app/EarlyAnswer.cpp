// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EarlyAnswer.h"

#include "app/CommandLine.h"
#include "app/TranslationCatalogues.h"
#include "BuildConfig.h"

#include <cstdlib>
#include <QCommandLineParser>
#include <QCoreApplication>

// Serves options that must be answered before the GUI application exists. isAskedFor searches the
// raw arguments, cutting each at its first equals sign, so --pause=15 matches --pause. answerEarly
// then sets up a short-lived core application, lets the callback answer and exits with its status.
bool isAskedFor(int argc, char *argv[], const QStringList &options)
{
    for (int i = 1; i < argc; ++i) {
        if (options.contains(QString::fromLocal8Bit(argv[i]).section(u'=', 0, 0)))
            return true;
    }
    return false;
}

void answerEarly(int argc, char *argv[], const std::function<int(QCommandLineParser &)> &answer)
{
    int status = 0;
    {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Hushtone"));
        QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::version));
        // Needs the core application above, and must come before describeOptions, which translates
        // its texts.
        const TranslationCatalogues catalogues;
        QCommandLineParser options;
        describeOptions(options);
        status = answer(options);
    }
    // exit() does not unwind the stack, so the inner block has already destroyed the parser,
    // catalogues and application.
    std::exit(status);
}
