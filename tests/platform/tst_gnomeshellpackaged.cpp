// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "support/CreatedNow.h"
#include "support/GnomeShellSession.h"
#include "support/PrivateSession.h"
#include "support/ShellExtensionEnsuredNow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Hushtone's extension installed for every user, in a system data folder as the Debian
// package puts it, against Debian's GNOME Shell headless in the private session of
// run-in-session.sh: the shell finds it at its start, the program's setup enables it through
// the shell without asking for a re-login, and nothing is written into the user's home.
class TestGnomeShellPackaged : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void enablesTheInstalledCopyWithoutAHomeCopy();

private:
    QTemporaryDir m_systemData;
    std::unique_ptr<GnomeShellSession> m_shell;
};

void TestGnomeShellPackaged::initTestCase()
{
    QVERIFY(insidePrivateSession());
    const QString installed =
        m_systemData.filePath(QStringLiteral("gnome-shell/extensions/focus@hushtone.app"));
    QVERIFY(QDir().mkpath(installed));
    for (const QString &name : {QStringLiteral("extension.js"), QStringLiteral("metadata.json")})
        QVERIFY(QFile::copy(GnomeShellSession::focusExtensionFolder() + u'/' + name,
                            installed + u'/' + name));
    // The shell looks through the data folders it starts with, once.
    const QString systemFolders =
        qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    qputenv("XDG_DATA_DIRS", (m_systemData.path() + u':' + systemFolders).toLocal8Bit());
    QVERIFY(GnomeShellSession::installDriver());
    QVERIFY(GnomeShellSession::setEnabledExtensions({QStringLiteral("driver@hushtone.test")}));
    m_shell = std::make_unique<GnomeShellSession>();
    QVERIFY2(m_shell->start(), qPrintable(m_shell->shellLog()));
}

void TestGnomeShellPackaged::cleanupTestCase()
{
    m_shell.reset();
}

void TestGnomeShellPackaged::enablesTheInstalledCopyWithoutAHomeCopy()
{
    QTemporaryDir storeDirectory;
    DefaultsStore store(storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    QList<bool> questions;
    const auto consent = [&questions](bool reloginNeeded) {
        questions << reloginNeeded;
        return true;
    };
    ShellExtensionTarget target;
    target.extensionsFolder = userShellExtensionsFolder();
    target.systemExtensionsFolders = systemShellExtensionsFolders();
    target.session = DisplaySession::wayland;
    QCOMPARE(target.systemExtensionsFolders.value(0),
             m_systemData.filePath(QStringLiteral("gnome-shell/extensions")));

    // From 45 on the shell loads the module it was just told to enable after it answers.
    const std::optional<ShellExtensionState> state =
        shellExtensionEnsuredNow(store, consent, target);
    QVERIFY2(state == ShellExtensionState::running || state == ShellExtensionState::starting,
             qPrintable(QString::number(state ? int(*state) : -1)));
    QCOMPARE(questions, QList<bool>{false});
    QVERIFY(!QFileInfo::exists(target.extensionsFolder + QStringLiteral("/focus@hushtone.app")));
    DesktopEntryIndex entries;
    // As the program follows it once the shell says the extension runs.
    QTRY_VERIFY2_WITH_TIMEOUT(
        createdNow<GnomeShellFocusSource>(entries, GnomeShellFocusSource::LateAnswer::wait),
        qPrintable(m_shell->shellLog()), 10000);
}

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, which the
    // shell started from here shares.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestGnomeShellPackaged test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gnomeshellpackaged.moc"
