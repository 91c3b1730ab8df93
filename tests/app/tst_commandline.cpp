// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The installed program answers --help and --version from a terminal that has no display.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a command line with a pattern for the output; the short and long spellings
    // share one pattern, so they must answer alike.
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // Anchored at both ends, so the version line must be all that is printed, with no warning
        // before or after it.
        const QString version =
            QStringLiteral("^Hushtone %1\\n$").arg(QStringLiteral(HUSHTONE_VERSION));
        // \S* lets a path stand before the program name, as in /usr/bin/hushtone. The .* has to
        // run over several lines to reach --version, which works only with
        // DotMatchesEverythingOption below.
        const QString help = QStringLiteral("^Usage: \\S*hushtone \\[options\\]\\n.*--version");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
        QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << help;
        // Options meant for Qt's window system do not stand in the way.
        QTest::newRow("with -platform")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("--version")}
            << version;
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Takes away whatever display or Qt platform the test run itself has, which could
        // otherwise hide that the program needs one.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HUSHTONE_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(QRegularExpression(expected, QRegularExpression::DotMatchesEverythingOption)
                     .match(output)
                     .hasMatch(),
                 qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
