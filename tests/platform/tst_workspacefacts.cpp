// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/ProcessFacts.h"
#include "platform/linux/session/DisplaySession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

// Makes the enum known to Qt's metatype system, so it can be a column of the table and be read
// back with QFETCH.
Q_DECLARE_METATYPE(DisplaySession)

class TestWorkspaceFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decidesTheDisplaySession_data()
    {
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<DisplaySession>("expected");

        // Values fill the columns in the order they were added. Qt Test turns a plain literal into
        // a QString, so "" stands for a variable that is empty.
        QTest::newRow("X11 session") << "x11"
                                     << ""
                                     << ":0" << DisplaySession::x11;
        // Xwayland sets an X display inside a Wayland session, so finding ":0" must not decide for
        // X11.
        QTest::newRow("Wayland session with Xwayland") << "wayland"
                                                       << "wayland-0"
                                                       << ":0" << DisplaySession::wayland;
        // The session type is enough for Wayland even without a Wayland display, and its case does
        // not matter.
        QTest::newRow("Wayland session, variable in capitals") << "Wayland"
                                                               << ""
                                                               << ":0" << DisplaySession::wayland;
        // For X11 the type is not enough: without a display there is nothing to connect to.
        QTest::newRow("X11 session type but no display") << "x11"
                                                         << ""
                                                         << "" << DisplaySession::none;
        // With no type to go by, the Wayland display wins over the X one.
        QTest::newRow("no session type, Wayland display") << ""
                                                          << "wayland-0"
                                                          << ":1" << DisplaySession::wayland;
        // "tty" names neither system, so the displays decide, as they do for an empty type.
        QTest::newRow("tty session running startx") << "tty"
                                                    << ""
                                                    << ":0" << DisplaySession::x11;
        QTest::newRow("no session type, X display only") << ""
                                                         << ""
                                                         << ":0" << DisplaySession::x11;
        QTest::newRow("nothing graphical") << "tty"
                                           << ""
                                           << "" << DisplaySession::none;
    }
    void decidesTheDisplaySession()
    {
        QFETCH(QString, sessionType);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, x11Display);
        QFETCH(DisplaySession, expected);
        QCOMPARE(displaySessionFrom(sessionType, waylandDisplay, x11Display), expected);
    }

    void readsTheSandboxAppId_data()
    {
        QTest::addColumn<QByteArray>("cgroup");
        QTest::addColumn<QString>("expected");

        // The QByteArray is spelled out because a bare literal would become a QString and not
        // match the column's type.
        QTest::newRow("Flatpak, cgroup v2")
            << QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                          "app-flatpak-org.gnome.Calculator-2871.scope\n")
            << "org.gnome.Calculator";
        // The number after the last dash is cut off, not everything after the first:
        // "Flatseal-a-b-31" gives "Flatseal-a-b".
        QTest::newRow("Flatpak id with a dash")
            << QByteArray("0::/user.slice/user@1000.service/app.slice/"
                          "app-flatpak-com.github.tchx84.Flatseal-a-b-31.scope\n")
            << "com.github.tchx84.Flatseal-a-b";
        // The two names after "snap." are joined by an underscore, and the unique part that
        // follows is dropped.
        QTest::newRow("Snap")
            << QByteArray("0::/user.slice/user@1000.service/app.slice/"
                          "snap.firefox.firefox.2c4e8a5b-1f3d-4f8e-9a51-0d5c8b3e2f10.scope\n")
            << "firefox_firefox";
        // The scope stands in the second line, so looking at the first line alone would find
        // nothing.
        QTest::newRow("Snap, cgroup v1 lines")
            << QByteArray("12:pids:/user.slice/user-1000.slice/user@1000.service\n"
                          "1:name=systemd:/user.slice/user@1000.service/app.slice/"
                          "snap.code.code.1234abcd.scope\n")
            << "code_code";
        // The scope starts with "app-" like a Flatpak one, but the part after it is not "flatpak",
        // so no id may come out.
        QTest::newRow("unsandboxed application")
            << QByteArray("0::/user.slice/user@1000.service/app.slice/"
                          "app-gnome-org.gnome.TextEditor-4242.scope\n")
            << "";
        QTest::newRow("session service")
            << QByteArray("0::/user.slice/user@1000.service/init.scope\n") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void readsTheSandboxAppId()
    {
        QFETCH(QByteArray, cgroup);
        QFETCH(QString, expected);
        // The table writes "no id" as an empty string, so a missing value is turned into one
        // before comparing.
        QCOMPARE(sandboxAppIdFromCgroup(cgroup).value_or(QString()), expected);
    }

    void readsTheFlatpakInfo()
    {
        QCOMPARE(sandboxAppIdFromFlatpakInfo("[Application]\nname=org.gnome.Maps\n"
                                             "runtime=runtime/org.gnome.Platform/x86_64/46\n"),
                 QStringLiteral("org.gnome.Maps"));
        // Without an [Application] group there is no id, and text that is no key file gives the
        // same result, not an error.
        QCOMPARE(sandboxAppIdFromFlatpakInfo("[Runtime]\nruntime=x\n"), std::nullopt);
        QCOMPARE(sandboxAppIdFromFlatpakInfo("not a key file"), std::nullopt);
    }

    // A process that exited counts as gone while its parent has not collected it.
    void tellsLiveProcesses()
    {
        QVERIFY(isProcessAlive(QCoreApplication::applicationPid()));
        // To kill(), 0 and -1 mean groups of processes rather than a single one, so neither may
        // pass for a live process.
        QVERIFY(!isProcessAlive(0));
        QVERIFY(!isProcessAlive(-1));
        const pid_t child = fork();
        // _exit skips exit handlers and buffered output, so the child does not repeat the parent's
        // work or run further tests.
        if (child == 0)
            _exit(0);
        QVERIFY(child > 0);
        // Tried repeatedly because the child may still be on its way out. This has to come before
        // waitpid, which removes the exited process and ends the state being tested.
        QTRY_VERIFY(!isProcessAlive(child));
        QCOMPARE(waitpid(child, nullptr, 0), child);
        QVERIFY(!isProcessAlive(child));
        // The canonical path has symbolic links resolved, so the comparison holds even when the
        // test is started through a link.
        QCOMPARE(executableOf(QCoreApplication::applicationPid()),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
        // The child has been collected by now, so there is no executable left to name.
        QCOMPARE(executableOf(child), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceFacts)
#include "tst_workspacefacts.moc"
