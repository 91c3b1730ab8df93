// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "model/AppSettings.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A missing or unreadable file gives the same empty array as an empty one, so a comparison with
// non-empty content fails instead of passing by accident.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY here records the failure and leaves only this function, so the calling test
// carries on. The content is flushed when the local QFile is destroyed, before the caller loads
// the settings.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// Checks what AppSettings reads from its INI file, what it writes back and how it copes with
// damaged content. A typical test plants a file at m_path, loads the settings from it, changes
// something and compares the object's answers with a separate view of the file, either raw bytes
// or a plain QSettings. Loading a second time from the same path stands for the next launch of the
// program.
class TestAppSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set again by init() before each test function and data row; a test may point it elsewhere
    // for its own run.
    QString m_path;

    // Builds a new store and a new settings object on the current path, so m_path and any planted
    // file must be in place before the call.
    std::unique_ptr<AppSettings> load() const
    {
        return std::make_unique<AppSettings>(std::make_unique<DefaultsStore>(m_path));
    }
    QSettings onDisk() const { return QSettings(m_path, QSettings::IniFormat); }

private Q_SLOTS:
    // QTest calls this before each test function and data row. The name joins the function and the
    // tag, with blanks turned into hyphens: the "dock only" row of loadsStoredForms gets
    // "loadsStoredFormsdock-only.ini". Without a data row the tag adds nothing.
    void init()
    {
        m_path = m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) +
                                QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') +
                                QStringLiteral(".ini"));
        QFile::remove(m_path);
    }

    // Loading a store that has no file returns the default of each setting but writes only the
    // install date, which later loads must reuse.
    void freshStoreHasDefaultsAndKeepsTheFirstInstallDate()
    {
        const QDateTime before = QDateTime::currentDateTime();
        QDateTime first;
        {
            auto settings = load();
            QVERIFY(settings->isEnabled());
            QCOMPARE(settings->mode(), FilterMode::filterOnlyIn);
            QVERIFY(settings->appBundleIds().isEmpty());
            QVERIFY(settings->websiteHosts().isEmpty());
            QVERIFY(!settings->hasCompletedOnboarding());
            QCOMPARE(settings->visibility(), AppVisibility::both);
            // Read while the settings object is still alive, so the date has to reach the disk
            // during loading and not on destruction.
            first = onDisk().value(QStringLiteral("installDate")).toDateTime();
            // Leaves a millisecond of slack between the clock read above and the time that went
            // through the file.
            QVERIFY(first >= before.addMSecs(-1));
            QCOMPARE(settings->installDate(), first);
        }
        // Moves the clock past the first date, so a second load that stamped a new one would be
        // noticed.
        QTest::qWait(5);
        QCOMPARE(load()->installDate(), first);
        // The defaults read above must not have been written as if the user had chosen them.
        QCOMPARE(onDisk().allKeys(), QStringList{QStringLiteral("installDate")});
    }

    // Pre-written INI files, as a user or an older build may have left them.
    void loadsStoredForms_data()
    {
        // Each row gives the file's content and then the five values expected from it. A setting
        // that the file lacks, or holds in an unusable form, is expected at its default: enabled,
        // filterOnlyIn, no applications, not onboarded, both.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("isEnabled");
        QTest::addColumn<FilterMode>("mode");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<AppVisibility>("visibility");

        const QStringList none;
        // Each value differs from its default, so a key that was not read would show. The list is
        // quoted in the file because QSettings splits an unquoted value at its comma; unescaped,
        // the bytes are ["a.b","c"].
        QTest::newRow("all set") << QByteArray(
                                        "[General]\nisEnabled=false\nmodeRaw=filterExceptIn\n"
                                        "appBundleIdsData=\"@ByteArray([\\\"a.b\\\",\\\"c\\\"])\"\n"
                                        "hasCompletedOnboarding=true\nvisibilityRaw=menuBarOnly\n")
                                 << false << FilterMode::filterExceptIn
                                 << QStringList{QStringLiteral("a.b"), QStringLiteral("c")} << true
                                 << AppVisibility::menuBarOnly;
        // Stored names are matched by exact case, so this one counts as unknown and the default
        // mode applies.
        QTest::newRow("mode with capital letter")
            << QByteArray("[General]\nmodeRaw=FilterExceptIn\n") << true << FilterMode::filterOnlyIn
            << none << false << AppVisibility::both;
        QTest::newRow("unknown mode and visibility")
            << QByteArray("[General]\nmodeRaw=gray\nvisibilityRaw=tray\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        QTest::newRow("visibility under the property name is ignored")
            << QByteArray("[General]\nvisibility=dockOnly\n") << true << FilterMode::filterOnlyIn
            << none << false << AppVisibility::both;
        // The same value as in the row before, now under the key that is read, so here it takes
        // effect.
        QTest::newRow("dock only")
            << QByteArray("[General]\nvisibilityRaw=dockOnly\n") << true << FilterMode::filterOnlyIn
            << none << false << AppVisibility::dockOnly;
        // Only true and false count. QVariant's own conversion would turn "yes" into true, yet
        // onboarding is expected to stay false.
        QTest::newRow("isEnabled holds other text")
            << QByteArray("[General]\nisEnabled=no\nhasCompletedOnboarding=yes\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        QTest::newRow("list is not JSON")
            << QByteArray("[General]\nappBundleIdsData=@ByteArray(not json)\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        // One element that is not a string discards the whole list; "a" is not kept on its own.
        QTest::newRow("list holds numbers")
            << QByteArray("[General]\nappBundleIdsData=\"@ByteArray([\\\"a\\\",1])\"\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        QTest::newRow("list is an object")
            << QByteArray("[General]\nappBundleIdsData=@ByteArray({\\\"a\\\":1})\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        // The text is valid JSON, but without the @ByteArray wrapper QSettings returns a string,
        // and that is not accepted as a list.
        QTest::newRow("list stored as text, not data")
            << QByteArray("[General]\nappBundleIdsData=[\\\"a\\\"]\n") << true
            << FilterMode::filterOnlyIn << none << false << AppVisibility::both;
        // The file stops inside the value, and "fal" is neither true nor false, so the default of
        // true applies.
        QTest::newRow("truncated file")
            << QByteArray("[General]\nisEnabled=fal") << true << FilterMode::filterOnlyIn << none
            << false << AppVisibility::both;
    }

    void loadsStoredForms()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, isEnabled);
        QFETCH(FilterMode, mode);
        QFETCH(QStringList, apps);
        QFETCH(bool, onboarded);
        QFETCH(AppVisibility, visibility);

        writeFile(m_path, ini);
        auto settings = load();
        QCOMPARE(settings->isEnabled(), isEnabled);
        QCOMPARE(settings->mode(), mode);
        QCOMPARE(settings->appBundleIds(), apps);
        QCOMPARE(settings->hasCompletedOnboarding(), onboarded);
        QCOMPARE(settings->visibility(), visibility);
    }

    // Such a list loads as empty, but loading must not replace the stored bytes; they go only when
    // a new list is assigned.
    void undecodableListStaysOnDiskUntilAssigned()
    {
        writeFile(m_path, "[General]\nappBundleIdsData=@ByteArray(not json)\n");
        auto settings = load();
        QCOMPARE(onDisk().value(QStringLiteral("appBundleIdsData")).toByteArray(),
                 QByteArray("not json"));
        settings->setAppBundleIds({QStringLiteral("x")});
        QCOMPARE(onDisk().value(QStringLiteral("appBundleIdsData")).toByteArray(),
                 QByteArray(R"(["x"])"));
    }

    void junkFileIsLeftAloneUntilTheFirstAssignment_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QByteArray binary;
        // 73 is odd, so the 512 steps pass through each of the 256 byte values exactly twice,
        // starting 11, 84, 157. The content is the same on every run.
        for (int i = 0; i < 512; ++i)
            binary.append(char((i * 73 + 11) % 256));
        QTest::newRow("binary") << binary;
        QTest::newRow("text without our keys") << QByteArray("hello\nworld = [[\n");
    }

    void junkFileIsLeftAloneUntilTheFirstAssignment()
    {
        QFETCH(QByteArray, junk);
        writeFile(m_path, junk);
        auto settings = load();
        QVERIFY(settings->isEnabled());
        QVERIFY(settings->appBundleIds().isEmpty());
        // A missing file gets an install date during loading; a file with foreign content must
        // stay the same byte for byte.
        QCOMPARE(readFile(m_path), junk);

        settings->setIsEnabled(false);
        QCOMPARE(onDisk().value(QStringLiteral("isEnabled")).toString(), QStringLiteral("false"));
        // The first assignment also stores the install date, which loading had left out of the
        // file.
        QCOMPARE(onDisk().value(QStringLiteral("installDate")).toDateTime(),
                 settings->installDate());
    }

    // Qt decodes serialised variants trusting the sizes inside them; one that claims a huge
    // list must neither stop the launch nor the next write, and a real install date stays.
    void foreignVariantIsKeptAsText()
    {
        const QByteArray date = "@Variant(\\0\\0\\0\\x10\\0%\\x86\\xf4\\x2\\xd2\\x16\\x80\\x2)";
        writeFile(m_path, "[General]\nisEnabled=false\ninstallDate=" + date +
                              "\nother=@Variant(\\0\\0\\0\\z10\\0%80\\x2)\n");
        auto settings = load();
        QVERIFY(!settings->isEnabled());
        QVERIFY(settings->installDate().isValid());
        QCOMPARE(settings->installDate(),
                 onDisk().value(QStringLiteral("installDate")).toDateTime());
        // A plain QSettings must get the value as text with its marker still in front, not as a
        // decoded list.
        QVERIFY(onDisk()
                    .value(QStringLiteral("other"))
                    .toString()
                    .startsWith(QStringLiteral("@Variant(")));
        // The foreign value is still in the file at this point, so this shows that it does not
        // block a write.
        settings->setIsEnabled(true);
        QCOMPARE(onDisk().value(QStringLiteral("isEnabled")).toString(), QStringLiteral("true"));
    }

    // A process killed while creating the write lock leaves it empty; QLockFile would wait
    // for it to turn 30 seconds old, stalling the first write of the next launch.
    void abandonedWriteLockIsCleared()
    {
        // QSettings guards its writes with a lock file of this name. The inner scope closes the
        // file at once, leaving it empty with nobody holding it.
        const QString lock = m_path + QStringLiteral(".lock");
        {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto settings = load();
        // There is no INI file yet, so loading already writes the install date; the lock has to be
        // gone by then, not just before the setter below.
        QVERIFY(!QFile::exists(lock));
        settings->setIsEnabled(false);
        QCOMPARE(onDisk().value(QStringLiteral("isEnabled")).toString(), QStringLiteral("false"));
    }

    void writesStoredFormsAtOnce()
    {
        auto settings = load();
        settings->setIsEnabled(false);
        settings->setMode(FilterMode::filterExceptIn);
        settings->setVisibility(AppVisibility::dockOnly);
        settings->setHasCompletedOnboarding(true);
        settings->setWebsiteHosts({QStringLiteral("example.com"), QStringLiteral("bücher.de")});

        // The settings object still exists here, so each setter must have written by itself. Raw
        // bytes are compared to pin down the key names and the spelling of the values.
        const QByteArray ini = readFile(m_path);
        QVERIFY(ini.contains("isEnabled=false"));
        QVERIFY(ini.contains("modeRaw=filterExceptIn"));
        QVERIFY(ini.contains("visibilityRaw=dockOnly"));
        QVERIFY(ini.contains("hasCompletedOnboarding=true"));
        QCOMPARE(onDisk().value(QStringLiteral("websiteHostsData")).toByteArray(),
                 QStringLiteral(R"(["example.com","bücher.de"])").toUtf8());

        auto again = load();
        QCOMPARE(again->websiteHosts(), settings->websiteHosts());
        QCOMPARE(again->mode(), FilterMode::filterExceptIn);
        QCOMPARE(again->visibility(), AppVisibility::dockOnly);
        QVERIFY(!again->isEnabled());
    }

    void sameValueIsWrittenAgain()
    {
        auto settings = load();
        settings->setAppBundleIds({QStringLiteral("a")});
        // Removes the key behind the settings object's back; the temporary QSettings writes the
        // change out when it is destroyed at the end of this statement.
        QSettings(m_path, QSettings::IniFormat).remove(QStringLiteral("appBundleIdsData"));
        QSignalSpy willChange(settings.get(), &AppSettings::willChange);
        settings->setAppBundleIds({QStringLiteral("a")});
        // The spy was created after the first assignment, so the one signal belongs to the second.
        // Assigning an equal value is not skipped: it signals and restores the missing key.
        QCOMPARE(willChange.size(), 1);
        QCOMPARE(onDisk().value(QStringLiteral("appBundleIdsData")).toByteArray(),
                 QByteArray(R"(["a"])"));
    }

    // A direct slot runs inside the setter and still reads the old value, true. A queued slot runs
    // from the event loop after the setter has returned and reads the new one.
    void willChangeFiresBeforeTheValueIsStored()
    {
        auto settings = load();
        QList<bool> seen;
        connect(settings.get(), &AppSettings::willChange, this,
                [&] { seen.append(settings->isEnabled()); });
        // Starts as true so that the last check also fails if the queued slot never runs.
        bool queuedSaw = true;
        connect(
            settings.get(), &AppSettings::willChange, this,
            [&] { queuedSaw = settings->isEnabled(); }, Qt::QueuedConnection);
        settings->setIsEnabled(false);
        QCOMPARE(seen, QList<bool>{true});
        QCoreApplication::processEvents();
        QVERIFY(!queuedSaw);
    }

    void listEdits()
    {
        auto settings = load();
        QSignalSpy willChange(settings.get(), &AppSettings::willChange);
        const QString id = QStringLiteral("org.gnome.TextEditor");
        QVERIFY(settings->addAppBundleId(id));
        QVERIFY(!settings->addAppBundleId(id));
        // Identifiers are compared by exact case, so this spelling is a separate entry.
        QVERIFY(settings->addAppBundleId(QStringLiteral("org.gnome.texteditor")));
        QVERIFY(!settings->addAppBundleId(QString::fromUtf8(BuildConfig::appId)));
        QVERIFY(!settings->addAppBundleId(QStringLiteral("com.apple.shortcuts")));
        // Of the five calls above, only the two that added something signal a change; refused ones
        // stay silent.
        QCOMPARE(willChange.size(), 2);
        QCOMPARE(settings->appBundleIds(),
                 (QStringList{id, QStringLiteral("org.gnome.texteditor")}));

        // The identifier is passed twice, and a single removal must leave no copy of it behind.
        settings->setAppBundleIds({id, QStringLiteral("b"), id, QStringLiteral("c")});
        QVERIFY(settings->removeAppBundleId(id));
        QCOMPARE(settings->appBundleIds(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(!settings->removeAppBundleId(id));

        QVERIFY(settings->addWebsiteHost(QStringLiteral("example.com")));
        QVERIFY(!settings->addWebsiteHost(QStringLiteral("example.com")));
        QVERIFY(settings->removeWebsiteHost(QStringLiteral("example.com")));
        QVERIFY(settings->websiteHosts().isEmpty());
        QCOMPARE(load()->appBundleIds(), settings->appBundleIds());
    }

    // A regular file stands where the directory should be, so the INI file cannot be created,
    // whatever rights the test runs with.
    void unwritableDirectoryKeepsWorkingInMemory()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("not-a-directory"));
        writeFile(blocker, "x");
        m_path = blocker + QStringLiteral("/hushtone.ini");
        // Must exist before load(), because the first error comes from storing the install date
        // during loading.
        LogCapture log;
        auto settings = load();
        settings->setIsEnabled(false);
        settings->setIsEnabled(true);
        settings->setIsEnabled(false);
        QVERIFY(!settings->isEnabled());
        // The three assignments of isEnabled add one message between them: a failure is logged
        // once for each key, not for each attempt.
        QCOMPARE(log.errors.size(), 2);
        QVERIFY(log.errors[0].contains(QStringLiteral("Could not write \"installDate\"")));
        QVERIFY(log.errors[1].contains(QStringLiteral("Could not write \"isEnabled\"")));
    }

    void visibilityNames()
    {
        QCOMPARE(displayName(AppVisibility::both), QStringLiteral("Taskbar + tray"));
        QCOMPARE(displayName(AppVisibility::dockOnly), QStringLiteral("Taskbar only"));
        QCOMPARE(displayName(AppVisibility::menuBarOnly), QStringLiteral("Tray only"));
        // Each listed value must survive the trip to its stored name and back; a value missing
        // from the list is not checked here.
        for (AppVisibility visibility : allAppVisibilities)
            QCOMPARE(appVisibilityFromRaw(rawValue(visibility)), visibility);
        for (FilterMode mode : allFilterModes)
            QCOMPARE(filterModeFromRaw(rawValue(mode)), mode);
    }
};

// Creates a QCoreApplication, which the waiting and the queued slot need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
