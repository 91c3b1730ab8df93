// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FadowButton.h"
#include "ui/main/AppChooserDialog.h"
#include "ui/main/ApplicationIcon.h"
#include "ui/main/AppTileView.h"

#include <atomic>
#include <fcntl.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes a desktop entry, creating its folder and replacing an existing file. The body starts
// inside the [Desktop Entry] group but may open further groups. The file is closed on return, so
// the entry is complete on disk for whatever reads it next.
void writeEntry(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failure here marks the test as failed but returns only from this helper; the caller goes
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# written by the test\n[Desktop Entry]\n" + body);
}

// Sends the enter or leave event straight to the widget, so the real pointer need not move.
// sendEvent delivers at once and takes no ownership, which is why the events can live on the stack
// and the effect can be checked right after the call.
void hover(QWidget *widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                          widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// The tests share two data folders, filled once by initTestCase. A test that adds an entry there
// has to remove it again, because chooserListsTheMenuApplications compares the complete list.
class TestMainApps : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Stands for the system-wide data folder, while m_home stands for the user's, which takes
    // precedence over it.
    QTemporaryDir m_system;

private Q_SLOTS:
    void initTestCase()
    {
        // Both variables are replaced before a dialog is created, so the applications installed on
        // the machine running the tests stay out of the lists.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_system.path().toUtf8());
        const QString user = m_home.filePath(QStringLiteral("applications/"));
        const QString shared = m_system.filePath(QStringLiteral("applications/"));
        // The localised name belongs to a locale the test does not use. Taking it by mistake would
        // show in the order: "Not this" sorts after "Beta Editor", while "Alpha" sorts before it.
        writeEntry(shared + QStringLiteral("org.example.Alpha.desktop"),
                   "Type=Application\nName=Alpha\nName[xx]=Not this\nIcon=alpha\nExec=alpha\n");
        // An entry in a subfolder gets an id with a dash for the slash, here "vendor-beta". The
        // name in the action group must not replace the main one: "Zeta" would sort behind
        // "org.example.Unnamed".
        writeEntry(shared + QStringLiteral("vendor/beta.desktop"),
                   "Type=Application\nName=Beta Editor\nExec=beta\n"
                   "[Desktop Action new]\nName=Zeta\n");
        // NoDisplay keeps an application out of menus, so the chooser is expected to leave it out,
        // as it does the link entry below.
        writeEntry(shared + QStringLiteral("menuless.desktop"),
                   "Type=Application\nName=Menuless\nNoDisplay=true\n");
        writeEntry(shared + QStringLiteral("weblink.desktop"), "Type=Link\nName=Web\nURL=x\n");
        writeEntry(shared + QStringLiteral("org.example.Gone.desktop"),
                   "Type=Application\nName=Gone\n");
        // The user's own entry hides the system one of the same id.
        writeEntry(user + QStringLiteral("org.example.Gone.desktop"),
                   "Type=Application\nName=Gone\nHidden=true\n");
        // With no Name key the entry is still expected in the list, placed as if its id were its
        // name.
        writeEntry(user + QStringLiteral("org.example.Unnamed.desktop"), "Type=Application\n");
    }

    void chooserListsTheMenuApplications()
    {
        AppChooserDialog dialog;
        // Three of the entries remain, in the order of their names: "Alpha", "Beta Editor" and the
        // unnamed one by its id. The NoDisplay, link and hidden entries are absent.
        QCOMPARE(dialog.listedIds(),
                 (QStringList{QStringLiteral("org.example.Alpha"), QStringLiteral("vendor-beta"),
                              QStringLiteral("org.example.Unnamed")}));
        QVERIFY(!dialog.addButton()->isEnabled());

        // "EDIT" occurs in the name "Beta Editor" but not in the id "vendor-beta", so this checks
        // that the search looks at names and ignores case.
        QTest::keyClicks(dialog.searchField(), QStringLiteral("EDIT"));
        QCOMPARE(dialog.shownIds(), QStringList{QStringLiteral("vendor-beta")});
        dialog.searchField()->clear();
        QCOMPARE(dialog.shownIds().size(), 3);
    }

    // A FIFO named as an icon would block whoever opens it until a writer comes; the helper
    // thread is that writer, and notes whether anyone was waiting to read.
    void chooserNeverOpensAnIconThatIsNotAFile()
    {
        const QString fifo = m_home.filePath(QStringLiteral("icon-fifo.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString entry =
            m_home.filePath(QStringLiteral("applications/org.example.Fifo.desktop"));
        writeEntry(entry, "Type=Application\nName=Fifo\nExec=fifo\nIcon=" + fifo.toUtf8() + "\n");
        // Both flags are shared between the test thread and the writer, hence the atomics.
        std::atomic<bool> done{false};
        std::atomic<bool> openedByReader{false};
        std::thread writer([&] {
            while (!done) {
                // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open, so
                // success proves that somebody is reading. It also releases a reader blocked in
                // open, so a faulty chooser makes the test fail instead of hang.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    openedByReader = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        {
            // The dialog is closed and destroyed inside this block while the writer still runs, so
            // a reader blocked during teardown would be released too.
            AppChooserDialog dialog;
            QVERIFY(dialog.listedIds().contains(QStringLiteral("org.example.Fifo")));
            dialog.show();
            // Rendering the dialog makes it paint its rows. The wait that follows keeps the event
            // loop running for 200 ms, about ten rounds of the writer's 20 ms poll, so icon
            // loading that starts late is noticed as well.
            dialog.grab();
            QTest::qWait(200);
        }
        // The flag has to be set before the join, or the writer would loop forever.
        done = true;
        writer.join();
        // The cleanup comes before the final check because a failing QVERIFY returns at once and
        // would leave the entry in the shared folder.
        QFile::remove(entry);
        QFile::remove(fifo);
        QVERIFY(!openedByReader);
    }

    void applicationIconTakesOnlySmallRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("small image") << QStringLiteral("png") << true;
        QTest::newRow("fifo") << QStringLiteral("fifo") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
        QTest::newRow("huge") << QStringLiteral("huge") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
    }

    void applicationIconTakesOnlySmallRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        QTemporaryDir folder;
        // The kind doubles as the file's suffix, as in "icon.png". "missing" matches none of the
        // branches below, so its path names nothing.
        const QString path = folder.filePath(QStringLiteral("icon.") + kind);
        if (kind == QLatin1String("png")) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path, "PNG"));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("huge")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Growing the empty file sets its size without writing the content; one byte over the
            // limit is the smallest size that must be refused.
            QVERIFY(file.resize(applicationIconFileLimit + 1));
        }
        // No icon theme in this test's data folders: the generic fallback has no sizes.
        QCOMPARE(applicationIcon(path).availableSizes().contains(QSize(16, 16)), taken);
    }

    void chooserAnswersInTheOrderChosen()
    {
        AppChooserDialog dialog;
        // The final order is that of the last choice. Beta and Alpha are chosen, beta is dropped,
        // Unnamed is added and beta is chosen again, which puts beta at the end instead of back in
        // its first place.
        dialog.toggle(QStringLiteral("vendor-beta"));
        dialog.toggle(QStringLiteral("org.example.Alpha"));
        QVERIFY(dialog.addButton()->isEnabled());
        dialog.toggle(QStringLiteral("vendor-beta"));
        dialog.toggle(QStringLiteral("org.example.Unnamed"));
        dialog.toggle(QStringLiteral("vendor-beta"));
        QCOMPARE(dialog.chosenIds(), (QStringList{QStringLiteral("org.example.Alpha"),
                                                  QStringLiteral("org.example.Unnamed"),
                                                  QStringLiteral("vendor-beta")}));
    }

    void chooseApplicationsRunsModally_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("expected");
        // The expected order is that of the toggles, beta before Alpha, and not that of the list,
        // where Alpha comes first.
        QTest::newRow("add") << true
                             << QStringList{QStringLiteral("vendor-beta"),
                                            QStringLiteral("org.example.Alpha")};
        // Two applications are toggled in this row as well, so it checks that cancelling discards
        // them.
        QTest::newRow("cancel") << false << QStringList{};
    }

    void chooseApplicationsRunsModally()
    {
        QFETCH(bool, accept);
        QFETCH(QStringList, expected);
        MainFixture f;
        // chooseApplications blocks until the dialog is closed, so the answer has to be queued
        // beforehand. The timer fires inside the dialog's own event loop, when the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<AppChooserDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->toggle(QStringLiteral("vendor-beta"));
            dialog->toggle(QStringLiteral("org.example.Alpha"));
            QTest::mouseClick(accept ? dialog->addButton() : dialog->cancelButton(),
                              Qt::LeftButton);
        });
        QCOMPARE(AppChooserDialog::chooseApplications(f.context, nullptr), expected);
    }

    void addingChosenAppsSkipsListedAndIgnored()
    {
        MainFixture f;
        f.settings.setAppBundleIds({QStringLiteral("org.gnome.Calculator")});
        // The spy is attached after the list has been prepared, so that first assignment is not
        // counted.
        QSignalSpy assignments(&f.settings, &AppSettings::changed);
        // Of the four ids, the first is new, the second is already listed, the third is ignored
        // and the last repeats the first. One id is therefore added, behind the existing one.
        addChosenApplications(f.settings, {QStringLiteral("org.gnome.TextEditor"),
                                           QStringLiteral("org.gnome.Calculator"),
                                           QStringLiteral("com.apple.shortcuts"),
                                           QStringLiteral("org.gnome.TextEditor")});
        QCOMPARE(f.settings.appBundleIds(), (QStringList{QStringLiteral("org.gnome.Calculator"),
                                                         QStringLiteral("org.gnome.TextEditor")}));
        // A single signal shows that the list is assigned once for the whole batch, not once for
        // each id.
        QCOMPARE(assignments.size(), 1);
    }

    void tileName_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("entry name")
            << true << QStringLiteral("Text Editor") << QStringLiteral("Text Editor");
        // An installed application whose entry has no name falls back to its id, and so does one
        // that is not installed.
        QTest::newRow("file name") << true << QString() << QStringLiteral("org.gnome.TextEditor");
        QTest::newRow("not installed")
            << false << QString() << QStringLiteral("org.gnome.TextEditor");
    }

    void tileName()
    {
        QFETCH(bool, installed);
        QFETCH(QString, entryName);
        QFETCH(QString, expected);
        MainFixture f;
        const QString id = QStringLiteral("org.gnome.TextEditor");
        // An empty name in the row stands for an entry without a name, which install takes as
        // nullopt.
        if (installed)
            f.workspace.install(id, entryName.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(entryName));
        AppTileView tile(f.context, id, 52);
        QCOMPARE(tile.displayName(), expected);
        QCOMPARE(tile.isInstalled(), installed);
        QCOMPARE(tile.removeButton()->toolTip(), QStringLiteral("Remove ") + expected);
        QVERIFY(tile.sizeHint().width() >= AppTileView::maximumNameWidth);
        // A missing application still draws: the placeholder stands in for its icon.
        QVERIFY(!tile.grab().isNull());
    }

    void installedAppWithoutThemeIconLooksInstalled_data()
    {
        // The three rows are a theme name that cannot be found, an entry without an icon, and an
        // absolute path to a file that does not exist.
        QTest::addColumn<QString>("icon");
        QTest::newRow("name not in the theme") << QStringLiteral("org.example.NoSuchIcon");
        QTest::newRow("no icon named") << QString();
        QTest::newRow("file gone") << QStringLiteral("/nonexistent/icon.png");
    }

    // This test's data folders hold no icon theme, so nothing the theme offers can stand in:
    // the tile shows the generic application icon, not the placeholder of a missing app.
    void installedAppWithoutThemeIconLooksInstalled()
    {
        QFETCH(QString, icon);
        MainFixture f;
        const QString id = QStringLiteral("org.example.Plain");
        // Cuts out the icon alone, so the differing names below it cannot affect the comparison.
        // The icon is 52 pixels wide, centred and 6 pixels from the top: in a tile 100 pixels wide
        // it starts at x = 24. These numbers have to follow the tile's layout.
        const auto iconArea = [](AppTileView &tile) {
            tile.resize(tile.sizeHint());
            return tile.grab(QRect((tile.width() - 52) / 2, 6, 52, 52)).toImage();
        };
        // Made before the application is installed and never shown, so it keeps the look of a
        // missing one while the second tile uses the same id.
        AppTileView missing(f.context, id, 52);
        QVERIFY(!missing.isInstalled());
        f.workspace.install(id, QStringLiteral("Plain"));
        // Icons are keyed by location, which exists only after install; dereferencing the lookup
        // earlier would be undefined.
        f.workspace.icons.insert(*f.workspace.applicationLocation(id), icon);
        AppTileView installed(f.context, id, 52);
        QVERIFY(installed.isInstalled());
        QVERIFY(!applicationIcon(icon).isNull());
        QVERIFY(iconArea(installed) != iconArea(missing));
    }

    // Shown for the first time, a tile has what it looked up when it was made; shown again
    // after being hidden, it looks again, for the application may have been installed since.
    void tileLooksUpOnceForEachShowing()
    {
        MainFixture f;
        const QString id = QStringLiteral("org.example.Plain");
        const auto iconArea = [](AppTileView &tile) {
            return tile.grab(QRect((tile.width() - 52) / 2, 6, 52, 52)).toImage();
        };
        AppTileView tile(f.context, id, 52);
        tile.resize(tile.sizeHint());
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        // The one lookup is that of the constructor; the first showing adds none.
        QCOMPARE(f.workspace.locationLookups, 1);
        QVERIFY(!tile.isInstalled());
        const QImage placeholder = iconArea(tile);

        tile.hide();
        // Installed while the tile is hidden, so the next showing is what has to find it.
        f.workspace.install(id, QStringLiteral("Plain"));
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        // One lookup from the constructor and one from the second showing make two.
        QCOMPARE(f.workspace.locationLookups, 2);
        QVERIFY(tile.isInstalled());
        QCOMPARE(tile.displayName(), QStringLiteral("Plain"));
        QVERIFY(iconArea(tile) != placeholder);
    }

    // The picture is kept between paints, but the placeholder of a missing application is
    // drawn in the scheme's colours, fully gray or not.
    void placeholderFollowsTheScheme_data()
    {
        QTest::addColumn<bool>("fadowed");
        QTest::newRow("coloured") << false;
        QTest::newRow("fadowed") << true;
    }

    void placeholderFollowsTheScheme()
    {
        QFETCH(bool, fadowed);
        MainFixture f;
        AppTileView tile(f.context, QStringLiteral("org.example.Missing"), 52);
        tile.resize(tile.sizeHint());
        tile.setFadowed(fadowed);
        // Waits for the animation to finish, since a picture grabbed midway would differ by its
        // shade and not by the scheme.
        QTRY_COMPARE(tile.fadowAmount(), fadowed ? 1.0 : 0.0);
        const auto iconArea = [&tile] {
            return tile.grab(QRect((tile.width() - 52) / 2, 6, 52, 52)).toImage();
        };
        // Dark is grabbed first so that the tile has a dark picture to keep. If it were reused
        // after the switch, the light picture would equal it.
        overrideColorScheme(&tile, ColorScheme::dark);
        const QImage dark = iconArea();
        overrideColorScheme(&tile, ColorScheme::light);
        const QImage light = iconArea();
        QVERIFY(light != dark);
        // This tile is never dark. Its picture matching the first tile's shows that nothing of the
        // dark drawing was left behind, which the inequality above cannot show.
        AppTileView fresh(f.context, QStringLiteral("org.example.Missing"), 52);
        fresh.resize(fresh.sizeHint());
        fresh.setFadowed(fadowed);
        QTRY_COMPARE(fresh.fadowAmount(), fadowed ? 1.0 : 0.0);
        overrideColorScheme(&fresh, ColorScheme::light);
        QCOMPARE(fresh.grab(QRect((fresh.width() - 52) / 2, 6, 52, 52)).toImage(), light);
    }

    void removeBadgeWorksOnlyWhileHovered()
    {
        MainFixture f;
        AppTileView tile(f.context, QStringLiteral("org.gnome.TextEditor"), 52);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QSignalSpy removed(&tile, &AppTileView::removeRequested);
        QAbstractButton *badge = tile.removeButton();
        // The centre is in the tile's coordinates, which both childAt and the click on the tile
        // expect.
        const QPoint badgeCentre = badge->geometry().center();

        // The pointer may have been over the new window; start from outside it.
        hover(&tile, false);
        // childAt passes over hidden widgets, so this shows that the badge cannot be hit, even
        // though its geometry still covers the point.
        QVERIFY(tile.childAt(badgeCentre) != badge);
        QTest::mouseClick(&tile, Qt::LeftButton, {}, badgeCentre);
        QCOMPARE(removed.size(), 0);

        hover(&tile, true);
        QVERIFY(tile.isHovered());
        QCOMPARE(tile.childAt(badgeCentre), badge);
        QTest::mouseClick(badge, Qt::LeftButton);
        QCOMPARE(removed.size(), 1);
        // The signal carries the id of the tile's application, which is how a receiver knows what
        // to remove.
        QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("org.gnome.TextEditor"));

        hover(&tile, false);
        QVERIFY(tile.childAt(badgeCentre) != badge);
    }

    void fadowingAnimates()
    {
        MainFixture f;
        AppTileView tile(f.context, QStringLiteral("org.gnome.TextEditor"), 52);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QCOMPARE(tile.fadowAmount(), 0.0);
        tile.setFadowed(true);
        // The flag changes at once, while fadowAmount follows gradually.
        QVERIFY(tile.isFadowed());
        // Catching a value strictly between 0 and 1 is what proves the animation. The check polls,
        // so a much shorter animation could slip through between two looks.
        QTRY_VERIFY(tile.fadowAmount() > 0 && tile.fadowAmount() < 1);
        QTRY_COMPARE(tile.fadowAmount(), 1.0);
        tile.setFadowed(false);
        QTRY_COMPARE(tile.fadowAmount(), 0.0);
    }
};

QTEST_MAIN(TestMainApps)
#include "tst_mainapps.moc"
