// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on its first run, quit while "Try it" holds the screen gray: every way out
// leaves colour and a lowered crash flag. The button is pressed over the real accessibility
// bus, as a screen reader user would.
#include "support/ProgramLaunch.h"

#include <csignal>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {

QString iniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
}

// Presses the named buttons of the program in turn, from another process.
bool press(const QProcess &program, const QStringList &buttons)
{
    QProcess presser;
    presser.setProcessChannelMode(QProcess::ForwardedChannels);
    presser.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(HUSHTONE_BUTTON_PRESSER),
                              QString::number(program.processId()), QStringLiteral("30")} +
                      buttons);
    return presser.waitForFinished(90000) && presser.exitStatus() == QProcess::NormalExit &&
           presser.exitCode() == 0;
}

} // namespace

class TestPreviewQuit : public QObject {
    Q_OBJECT

    QProcess m_program;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QVERIFY(claimGnomeShellName());
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        switchMagnifierOff();
    }

    void quitDuringThePreviewLeavesColour_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void quitDuringThePreviewLeavesColour()
    {
        QFETCH(int, signal);
        for (int round = 0, rounds = faultIterations(2); round < rounds; ++round) {
            // A first run: the flow is on screen and keeps the screen in colour. The question
            // about the GNOME Shell extension was answered before.
            QDir(QFileInfo(iniPath()).path()).removeRecursively();
            QDir().mkpath(QFileInfo(iniPath()).path());
            QSettings(iniPath(), QSettings::IniFormat)
                .setValue(QStringLiteral("declinedShellExtension"), true);

            QProcessEnvironment environment = onThePrivateDisplay();
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                               QStringLiteral("1"));
            startProgram(m_program, QStringLiteral(HUSHTONE_BINARY), environment);
            QVERIFY(m_program.waitForStarted());
            QVERIFY(press(m_program, {QStringLiteral("start →"), QStringLiteral("Try it")}));
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 5000);
            QCOMPARE(storedCrashFlag(iniPath()), QStringLiteral("true"));

            ::kill(pid_t(m_program.processId()), signal);
            QVERIFY(m_program.waitForFinished(15000));
            QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(m_program.exitCode(), 0);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
            QCOMPARE(storedCrashFlag(iniPath()), QStringLiteral("false"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreviewQuit)
#include "tst_previewquit.moc"
