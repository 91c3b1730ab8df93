// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"
#include "support/FrontmostReports.h"
#include "support/HeadlessSway.h"

#include <atomic>
#include <memory>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <thread>
#include <wayland-server-core.h>

namespace {

const QString editor = QStringLiteral("org.example.Editor");
const QString notes = QStringLiteral("org.example.Notes");
const QString own = QString::fromUtf8(BuildConfig::appId);

// A Wayland compositor that offers no globals beyond the core ones, on its own thread.
class BareCompositor {
public:
    explicit BareCompositor(const QByteArray &socketName) : m_display(wl_display_create())
    {
        added = wl_display_add_socket(m_display, socketName.constData()) == 0;
        m_thread = std::thread([this] { wl_display_run(m_display); });
    }
    ~BareCompositor()
    {
        wl_display_terminate(m_display);
        m_thread.join();
        wl_display_destroy(m_display);
    }
    bool added = false;

private:
    wl_display *m_display;
    std::thread m_thread;
};

} // namespace

// The wlroots route against a real compositor: a headless Sway with foot windows, focus
// moved with swaymsg.
class TestWlrTracker : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    std::unique_ptr<DesktopEntryIndex> m_entries;
    std::unique_ptr<HeadlessSway> m_sway;

    HeadlessSway::Window open(const QString &appId)
    {
        const std::optional<HeadlessSway::Window> window =
            m_sway->openWindow(appId, m_fixture.originalDataDirs);
        if (!window)
            qFatal("foot did not open a window for %s: %s", qPrintable(appId),
                   qPrintable(m_sway->log()));
        return *window;
    }
    std::unique_ptr<FrontmostApplicationSource> watch()
    {
        return WlrForeignToplevelSource::create(*m_entries, m_sway->displaySocket().toLocal8Bit());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture.addEntry(editor, {QStringLiteral("Exec=foot")});
        m_fixture.addEntry(notes, {QStringLiteral("Exec=foot")});
        m_entries = std::make_unique<DesktopEntryIndex>();
    }

    void init()
    {
        m_sway = std::make_unique<HeadlessSway>();
        QString error;
        QVERIFY2(m_sway->start(&error), qPrintable(error));
    }

    void cleanup() { m_sway.reset(); }

    // Each change of application is reported once, with the app id's desktop entry and no
    // process; moving between two windows of one application is no change; the program's
    // own windows carry its own id.
    void followsFocusThroughTheCompositor()
    {
        const HeadlessSway::Window firstEditor = open(editor);
        const HeadlessSway::Window secondEditor = open(editor);
        const HeadlessSway::Window notesWindow = open(notes);
        const HeadlessSway::Window ownWindow = open(own);
        QVERIFY(m_sway->focus(notesWindow));

        const std::unique_ptr<FrontmostApplicationSource> source = watch();
        QVERIFY(source);
        QCOMPARE(source->frontmostApplication(), (RunningApplication{notes, 0}));
        QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

        QVERIFY(m_sway->focus(firstEditor));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        QVERIFY(m_sway->focus(secondEditor));
        QVERIFY(m_sway->focus(firstEditor));
        QVERIFY(m_sway->focus(notesWindow));
        // The compositor's events come in order: had the moves between the editor's windows
        // been reported, they would be here before the change to the notes.
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        QVERIFY(m_sway->focus(ownWindow));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 10000);

        QCOMPARE(reportedIds(spy), (QStringList{editor, notes, own}));
        QCOMPARE(source->frontmostApplication(), (RunningApplication{own, 0}));
    }

    // Closing a window hands focus on without a gap in between; closing the last one leaves
    // nothing in front once the settle time has passed.
    void closingTheLastWindowLeavesNothingInFront()
    {
        const HeadlessSway::Window notesWindow = open(notes);
        const HeadlessSway::Window firstEditor = open(editor);
        const HeadlessSway::Window secondEditor = open(editor);
        QVERIFY(m_sway->focus(firstEditor));
        const std::unique_ptr<FrontmostApplicationSource> source = watch();
        QVERIFY(source);
        QCOMPARE(reportedId(source->frontmostApplication()), editor);
        QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

        QVERIFY(m_sway->closeWindow(secondEditor));
        QVERIFY(m_sway->closeWindow(firstEditor));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        QCOMPARE(reportedIds(spy), QStringList{notes});

        QVERIFY(m_sway->closeWindow(notesWindow));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        QCOMPARE(reportedIds(spy), (QStringList{notes, QStringLiteral("none")}));
        QCOMPARE(source->frontmostApplication(), std::nullopt);
    }

    // A compositor that dies leaves nothing in front, at once, logged once; the source
    // stays usable and is destroyed cleanly.
    void compositorDeathLeavesNothingInFront()
    {
        open(notes);
        const std::unique_ptr<FrontmostApplicationSource> source = watch();
        QVERIFY(source);
        QCOMPARE(reportedId(source->frontmostApplication()), notes);
        QSignalSpy spy(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

        QTest::ignoreMessage(QtWarningMsg, "Lost the connection to the Wayland compositor; no "
                                           "frontmost application");
        m_sway->kill();
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        QCOMPARE(reportedIds(spy), QStringList{QStringLiteral("none")});
        QTest::qWait(2 * int(FrontmostApplicationReporter::noWindowSettleTime.count()));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(source->frontmostApplication(), std::nullopt);
    }

    // No source where no compositor answers or none offers the foreign-toplevel list; a
    // silent one costs a bounded wait, not a hang.
    void noSourceWithoutTheList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no compositor") << QStringLiteral("none");
        QTest::newRow("compositor without the list") << QStringLiteral("bare");
        QTest::newRow("silent compositor") << QStringLiteral("silent");
    }
    void noSourceWithoutTheList()
    {
        QFETCH(const QString, kind);
        const QByteArray name = "hushtone-test-" +
                                QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                kind.toLatin1();
        const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + '/' + name;
        std::unique_ptr<BareCompositor> bare;
        QLocalServer silent;
        if (kind == QLatin1String("bare")) {
            bare = std::make_unique<BareCompositor>(name);
            QVERIFY(bare->added);
        } else if (kind == QLatin1String("silent")) {
            // Accepted by the kernel's backlog, never answered.
            QVERIFY(silent.listen(QString::fromLocal8Bit(path)));
            QTest::ignoreMessage(QtWarningMsg, "The Wayland compositor did not answer within "
                                               "2000 ms");
        }
        QCOMPARE(WlrForeignToplevelSource::create(*m_entries, path), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestWlrTracker)
#include "tst_wlrtracker.moc"
