// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TranslationCatalogues.h"
#include "engine/ColorFilterController.h"
#include "Shell.h"
#include "ui/main/ErrorBanner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One line of the tree reader's output, whose four fields are separated by tabs: depth, role, name
// and a comma-separated list of actions. A line "5, push button, Remove Alpha, Press" in that form
// gives depth 5 and the single action Press.
struct AccessibleLine {
    int depth = 0;
    QString role;
    QString name;
    QStringList actions;
};

} // namespace

// The main window as a screen reader finds it: the tree read over the real accessibility
// bus (at-spi2-core's, started on the test's private session bus) by another process, with
// the AT-SPI client library, while the window is open.
class TestAccessibility : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // English as the program speaks it: "1 app", not "1 apps".
    TranslationCatalogues m_catalogues{QLocale(QLocale::English)};
    std::unique_ptr<Shell> m_shell;
    // A snapshot taken in initTestCase() and shared by the tests that follow.
    // firstRunFlowIsNamed() replaces it with the tree of the first-run flow, and as Qt Test runs
    // slots in the order they are declared, tests of the normal window belong before it.
    QList<AccessibleLine> m_tree;

    // Returns the position of the first line with this role and name, or -1. Positions follow the
    // order in which the reader printed the tree, so they can be compared to tell what comes
    // first.
    qsizetype find(const QString &role, const QString &name) const
    {
        for (qsizetype index = 0; index < m_tree.size(); ++index) {
            if (m_tree[index].role == role && m_tree[index].name == name)
                return index;
        }
        return -1;
    }

    // Runs the reader script on this process and parses what it prints. A reader that cannot
    // start, does not finish in 90 seconds or exits with an error gives an empty list, which
    // initTestCase() treats as a failure.
    static QList<AccessibleLine> readTree()
    {
        QList<AccessibleLine> lines;
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(HUSHTONE_TREE_READER),
                      QString::number(QCoreApplication::applicationPid()), QStringLiteral("60")});
        if (!reader.waitForStarted())
            return {};
        // The program answers the reader's calls on this thread: keep its event loop going.
        if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 90000) ||
            reader.exitCode() != 0) {
            qWarning() << reader.readAllStandardError();
            return {};
        }
        for (const QString &line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n')) {
            // The text after the last newline is an empty piece with a single field. value(1)
            // returns an empty string for it, where an index would be out of range, and the check
            // for four fields below then drops it.
            const QStringList fields = line.split(u'\t');
            // Newer at-spi2-core names the push button role "button"; the role is the same.
            const QString role = fields.value(1) == QLatin1String("button")
                                     ? QStringLiteral("push button")
                                     : fields.value(1);
            if (fields.size() == 4)
                lines.append({fields[0].toInt(), role, fields[2],
                              fields[3].split(u',', Qt::SkipEmptyParts)});
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>(m_dir.filePath(QStringLiteral("settings.ini")));
        // The cast holds because Shell::platform() always puts a FakeWorkspace into the services.
        auto &workspace = static_cast<FakeWorkspace &>(m_shell->app.workspace());
        // The application gets its display name before it is put on the list, since the tests look
        // for its tile as "Alpha" and not by its identifier.
        workspace.install(QStringLiteral("org.example.Alpha"), QStringLiteral("Alpha"));
        m_shell->app.settings().setAppBundleIds({QStringLiteral("org.example.Alpha")});
        // The banner, for a desktop where the application in front cannot be seen.
        workspace.setFollowing(FrontmostFollowing::unsupported);
        MainWindow &window = m_shell->windows.mainWindow();
        // The window has to be on screen before the tree is read, because the tests expect what a
        // screen reader finds in an open window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        m_tree = readTree();
        QVERIFY(!m_tree.isEmpty());
    }

    void controlIsNamed_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        // The tag is cut to 40 characters to keep the report readable. It does not include the
        // role, so the frame, the status switch and any other control with the same name share a
        // tag.
        const auto row = [](const char *role, const QString &name) {
            QTest::newRow(qPrintable(name.left(40))) << QString::fromLatin1(role) << name;
        };
        row("frame", QStringLiteral("Hushtone"));
        row("heading", QStringLiteral("hushtone."));
        row("label", QStringLiteral("Hushtone is on"));
        row("label", QStringLiteral("active"));
        row("check box", QStringLiteral("Hushtone"));
        row("label", QStringLiteral("01 — Mode"));
        row("label", QStringLiteral("Listed apps fade to gray. Everything else keeps its color."));
        row("label", QStringLiteral("Fadow only these apps."));
        row("check box", QStringLiteral("Fadow mode"));
        // The heading is read as one text made of caption, title and count. The count comes from
        // the single application that initTestCase() listed, so listing another there changes this
        // name.
        row("heading", QStringLiteral("02 — Apps Marked for fadowing. 1 app"));
        row("push button", QStringLiteral("＋ Add app"));
        row("list", QStringLiteral("Marked for fadowing."));
        row("list item", QStringLiteral("Alpha"));
        row("push button", QStringLiteral("Remove Alpha"));
        // The one site is example.com, which Shell::prepared() writes to the settings before the
        // launch.
        row("heading", QStringLiteral("03 — Websites Sites to fadow. 1 site"));
        row("text", QStringLiteral("Website to add"));
        row("push button", QStringLiteral("＋ Add site"));
        row("list", QStringLiteral("Sites to fadow."));
        row("list item", QStringLiteral("example.com"));
        row("push button", QStringLiteral("Remove example.com"));
        row("label", QStringLiteral("Browsers"));
        row("push button", QStringLiteral("Open Help"));
        row("push button", QStringLiteral("Show: Taskbar + tray"));
        row("push button", QStringLiteral("Grayscale guide"));
        row("label", QStringLiteral("nothing blocked · nothing lost"));
    }

    void controlIsNamed()
    {
        QFETCH(QString, role);
        QFETCH(QString, name);
        // The failure message gives the role and the name, as the tag alone may fit more than one
        // row.
        QVERIFY2(find(role, name) >= 0, qPrintable(role + u' ' + name));
    }

    // A screen reader going through the window meets its parts as they are read.
    void partsComeInReadingOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Each row names two neighbouring parts, the earlier one first. Only their order is
        // tested, so other parts may stand between them.
        QTest::newRow("wordmark, status")
            << QStringLiteral("hushtone.") << QStringLiteral("Hushtone is on");
        QTest::newRow("status, switch") << QStringLiteral("active") << QStringLiteral("Hushtone");
        QTest::newRow("caption, title")
            << QStringLiteral("01 — Mode") << QStringLiteral("Fadow only these apps.");
        QTest::newRow("heading, add") << QStringLiteral("02 — Apps Marked for fadowing. 1 app")
                                      << QStringLiteral("＋ Add app");
        QTest::newRow("field, add")
            << QStringLiteral("Website to add") << QStringLiteral("＋ Add site");
        QTest::newRow("sites, footer")
            << QStringLiteral("example.com") << QStringLiteral("Grayscale guide");
    }

    void partsComeInReadingOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Searches by name whatever the role, but passes over the frame. The window and the status
        // switch are both called "Hushtone", and the frame comes first in the tree: without the
        // exception, the row "status, switch" would compare "active" with the window and fail.
        const auto at = [this](const QString &name) {
            for (qsizetype index = 0; index < m_tree.size(); ++index) {
                if (m_tree[index].name == name && m_tree[index].role != QLatin1String("frame"))
                    return index;
            }
            return qsizetype(-1);
        };
        // Only the first part needs a check of its own. If the second is missing, its position is
        // -1, which cannot be greater than a position of 0 or more, so the comparison below fails
        // as well.
        QVERIFY(at(before) >= 0);
        QVERIFY2(at(before) < at(after), qPrintable(before + QStringLiteral(" after ") + after));
    }

    // Every control and text has a name; only containers without a text of their own may
    // go without.
    void nothingShownIsUnnamed()
    {
        // A role belongs here only if it carries no text of its own; any role not listed must have
        // a name, including one that a later widget brings into the tree.
        const QStringList containers{QStringLiteral("application"), QStringLiteral("filler"),
                                     QStringLiteral("panel"),       QStringLiteral("scroll pane"),
                                     QStringLiteral("viewport"),    QStringLiteral("scroll bar"),
                                     QStringLiteral("menu bar"),    QStringLiteral("separator"),
                                     QStringLiteral("layered pane")};
        for (const AccessibleLine &line : m_tree) {
            if (!containers.contains(line.role))
                QVERIFY2(!line.name.isEmpty(), qPrintable(line.role));
        }
    }

    // A screen reader finds a tile's and a chip's remove button inside it, pressable.
    void removeActionsSitInTheirItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("tile") << QStringLiteral("Alpha");
        QTest::newRow("chip") << QStringLiteral("example.com");
    }

    void removeActionsSitInTheirItems()
    {
        QFETCH(QString, item);
        const qsizetype at = find(QStringLiteral("list item"), item);
        QVERIFY(at >= 0);
        // The button's name includes its item's, so with several tiles or chips each remove button
        // can still be told apart.
        const qsizetype remove =
            find(QStringLiteral("push button"), QStringLiteral("Remove ") + item);
        QVERIFY(remove > at);
        // The tree is printed parent before child, so a later position and a depth greater by
        // exactly one are what a direct child shows: an item at depth 7 has its button at depth 8.
        QCOMPARE(m_tree[remove].depth, m_tree[at].depth + 1);
        // A button without an action could be read out but not pressed through the accessibility
        // bus.
        QVERIFY(!m_tree[remove].actions.isEmpty());
    }

    // The banner is an alert, read with its message.
    void bannerIsAnAlert()
    {
        // The banner is up because initTestCase() set the workspace to an unsupported way of
        // following the front application. Only a part of the message is compared, so the words
        // around it may change.
        bool found = false;
        for (const AccessibleLine &line : m_tree)
            found = found || (line.role == QLatin1String("alert") &&
                              line.name.contains(QLatin1String("can't see which application")));
        QVERIFY(found);
    }

    // A change of the status, or of the banner's message, reaches a screen reader as it
    // happens, though nothing about it takes the focus.
    void statusChangesAreAnnounced()
    {
        QProcess listener;
        listener.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(HUSHTONE_EVENT_LISTENER),
                        QString::number(QCoreApplication::applicationPid()),
                        QStringLiteral("120")});
        QVERIFY(listener.waitForStarted());
        QStringList heard;
        // Collects complete lines until the wanted one is among them or the time is up. Lines stay
        // in heard, so one that arrives during another wait is not lost, and the waiting keeps the
        // event loop going, which the program needs to send its announcements.
        const auto hears = [&](const QString &line, int milliseconds = 20000) {
            return QTest::qWaitFor(
                [&] {
                    while (listener.canReadLine())
                        heard.append(QString::fromUtf8(listener.readLine()).trimmed());
                    return heard.contains(line);
                },
                milliseconds);
        };
        // The listener prints this line itself; no change is made before it has come.
        QVERIFY2(hears(QStringLiteral("listening")), listener.readAllStandardError().constData());

        AppSettings &settings = m_shell->app.settings();
        // The program hears of a new listener from the registry a moment after it registered,
        // and a change made before then reaches nobody: the first is made until it is heard.
        const QString off = QStringLiteral("label\tHushtone is off");
        // Each turn waits 500 ms, so 40 turns give the registry about 20 seconds. After a turn
        // that was not heard, the setting goes back on, as switching off what is already off would
        // be no change and announce nothing.
        for (int tries = 0; tries < 40 && !heard.contains(off); ++tries) {
            settings.setIsEnabled(false);
            if (!hears(off, 500))
                settings.setIsEnabled(true);
        }
        QVERIFY2(heard.contains(off), qPrintable(heard.join(u'|')));

        settings.setIsEnabled(true);
        QVERIFY2(hears(QStringLiteral("label\tHushtone is on")), qPrintable(heard.join(u'|')));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The pause runs for 900 seconds, far longer than the wait below, so it cannot end by
        // itself before it is heard.
        settings.setPause(PausePeriod{now, now.addSecs(15 * 60)});
        QVERIFY2(hears(QStringLiteral("label\tHushtone is paused")), qPrintable(heard.join(u'|')));
        settings.setPause(std::nullopt);

        const FilterMode mode = settings.mode();
        // From here on the fake filter does not take what is written to it, which makes the
        // controller's next run fail and the banner show its message. The flag is set before the
        // mode changes, because the change is what starts that run.
        m_shell->filterState->ignoresWrites = true;
        // Picks whichever mode is not in use, so this is a real change whatever the settings
        // started with.
        settings.setMode(mode == FilterMode::filterOnlyIn ? FilterMode::filterExceptIn
                                                          : FilterMode::filterOnlyIn);
        QTRY_VERIFY(m_shell->app.controller().lastRunFailed());
        QVERIFY2(hears(QStringLiteral("label\t") + ErrorBanner::switchFailureText({})),
                 qPrintable(heard.join(u'|')));

        // The filter has to accept writes again before the mode is put back: that change starts
        // the run which clears the failure. The shell is then as the test found it, ready for the
        // next one.
        m_shell->filterState->ignoresWrites = false;
        settings.setMode(mode);
        QTRY_VERIFY(!m_shell->app.controller().lastRunFailed());
        listener.terminate();
        QVERIFY(listener.waitForFinished(10000));
    }

    // The first-run flow's step, counter and buttons are named too.
    void firstRunFlowIsNamed()
    {
        // Clearing the flag in the running program brings up the first-run flow. Pending events
        // are handled before the tree is read again, so that the new contents are in place.
        m_shell->app.settings().setHasCompletedOnboarding(false);
        QCoreApplication::processEvents();
        m_tree = readTree();
        // The names hold arrows and dots outside ASCII, so they are decoded as UTF-8 before the
        // search.
        for (const auto &[role, name] :
             {std::pair{"progress bar", "Step 1 of 4"}, std::pair{"push button", "start →"},
              std::pair{"push button", "← back"}, std::pair{"label", "01"},
              std::pair{"label", "nothing blocked · nothing lost · less addictive"}})
            QVERIFY2(find(QString::fromUtf8(role), QString::fromUtf8(name)) >= 0, name);
    }

    void cleanupTestCase() { m_shell.reset(); }
};

// Creates a full QApplication, which the widgets of the main window need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
