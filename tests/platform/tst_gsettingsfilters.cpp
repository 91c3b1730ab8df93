// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/filters/ElementaryMonochromeFilter.h"
#include "platform/linux/filters/GnomeMagnifierFilter.h"
#include "platform/linux/filters/GSettingsAccess.h"
#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs against GSettings on the keyfile backend with the installed schemas, inside the
// private session of run-in-session.sh; values are read back by a second process.
namespace {
const char *const magnifier = "org.gnome.desktop.a11y.magnifier";
const char *const applications = "org.gnome.desktop.a11y.applications";
const char *const elementary = "io.elementary.desktop.wm.accessibility";

// Gala's schema is not packaged by Debian; the test installs one with the same keys.
const char *const elementarySchemaXml = R"(<schemalist>
  <schema id="io.elementary.desktop.wm.accessibility" path="/io/elementary/desktop/wm/accessibility/">
    <key type="b" name="enable-monochrome-filter"><default>false</default></key>
    <key type="d" name="monochrome-filter-strength">
      <range min="0.0" max="1.0"/><default>1.0</default>
    </key>
  </schema>
</schemalist>
)";

QString gsettingsGet(const char *schema, const char *key)
{
    QProcess process;
    process.start(QStringLiteral("gsettings"),
                  {QStringLiteral("get"), QString::fromLatin1(schema), QString::fromLatin1(key)});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("<gsettings failed: %1>")
            .arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A second handle on the same settings, as the user's own settings panel would hold.
GSettingsHandle userSettings(const char *schema)
{
    return GSettingsHandle(g_settings_new(schema));
}

void resetAll(const char *schema)
{
    GSettingsHandle settings = userSettings(schema);
    GSettingsSchema *source = nullptr;
    g_object_get(settings.get(), "settings-schema", &source, nullptr);
    gchar **keys = g_settings_schema_list_keys(source);
    for (gchar **key = keys; *key; ++key)
        g_settings_reset(settings.get(), *key);
    g_strfreev(keys);
    g_settings_schema_unref(source);
    g_settings_sync();
}

bool hasUserValue(const char *schema, const char *key)
{
    GVariant *value = g_settings_get_user_value(userSettings(schema).get(), key);
    if (value)
        g_variant_unref(value);
    return value != nullptr;
}

// The versions of the keyfile backend's file that GLib put in place since this was made:
// each write makes a new file and renames it over the old one. The new files' creation is
// watched too, because the kernel merges a rename with the one before it while no other event
// comes between them.
class KeyfileWrites {
public:
    KeyfileWrites() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QByteArray folder =
            QFile::encodeName(qEnvironmentVariable("XDG_CONFIG_HOME") + "/glib-2.0/settings");
        inotify_add_watch(m_inotify, folder.constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~KeyfileWrites() { ::close(m_inotify); }
    KeyfileWrites(const KeyfileWrites &) = delete;
    KeyfileWrites &operator=(const KeyfileWrites &) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(m_inotify, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 &&
                    qstrcmp(event->name, "keyfile") == 0)
                    ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_inotify;
    int m_count = 0;
};

// Each save of the store replaces its file, so a file that keeps its number was not saved.
ino_t fileNumber(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

void setUserMagnifierValues()
{
    GSettingsHandle settings = userSettings(magnifier);
    g_settings_set_double(settings.get(), "mag-factor", 2.5);
    g_settings_set_double(settings.get(), "color-saturation", 0.6);
    g_settings_set_string(settings.get(), "screen-position", "top-half");
    g_settings_set_boolean(settings.get(), "invert-lightness", TRUE);
    g_settings_sync();
}

void verifyUserMagnifierValues()
{
    QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("2.5"));
    QCOMPARE(gsettingsGet(magnifier, "color-saturation"), QStringLiteral("0.59999999999999998"));
    QCOMPARE(gsettingsGet(magnifier, "screen-position"), QStringLiteral("'top-half'"));
    QCOMPARE(gsettingsGet(magnifier, "invert-lightness"), QStringLiteral("true"));
    // Keys the user never set are back at their defaults, not pinned to the default values.
    QVERIFY(!hasUserValue(magnifier, "lens-mode"));
    QVERIFY(!hasUserValue(magnifier, "brightness-red"));
}
} // namespace

class TestGSettingsFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void missingSchemasAreNotOpened();
    void gnomeNeedsTheShellOnTheBus();
    void gnomeSwitchesTheMagnifier();
    void gnomeGivesBackTheUsersMagnifier();
    void gnomeRestoresAfterACrash_data();
    void gnomeRestoresAfterACrash();
    void gnomeRewritesSaturationWhenTheShellRestarts();
    void gnomeKeepsTheUsersOwnMagnifier_data();
    void gnomeKeepsTheUsersOwnMagnifier();
    void elementarySwitchesTheMonochromeFilter();

private:
    void ownName(const QString &connectionName, const QString &service);
    void dropName(const QString &connectionName);
    QString storePath() const { return m_storeDirectory.filePath(QStringLiteral("hushtone.ini")); }

    QTemporaryDir m_storeDirectory;
};

void TestGSettingsFilters::initTestCase()
{
    // Never the user's own settings: run-in-session.sh gives a private configuration.
    QVERIFY(insidePrivateSession());
    QCOMPARE(qgetenv("GSETTINGS_BACKEND"), QByteArray("keyfile"));
    const QString schemaDirectory =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/glib-2.0/schemas");
    QVERIFY(QDir().mkpath(schemaDirectory));
    QFile schema(schemaDirectory + QStringLiteral("/io.elementary.desktop.wm.gschema.xml"));
    QVERIFY(schema.open(QIODevice::WriteOnly));
    schema.write(elementarySchemaXml);
    schema.close();
    QCOMPARE(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemaDirectory}), 0);
}

void TestGSettingsFilters::init()
{
    resetAll(magnifier);
    resetAll(applications);
    resetAll(elementary);
    QFile::remove(storePath());
    QFile::remove(m_storeDirectory.filePath(QStringLiteral("hushtone.colorFilterMayBeOn")));
}

void TestGSettingsFilters::ownName(const QString &connectionName, const QString &service)
{
    QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    QVERIFY(connection.isConnected());
    QVERIFY(ownBusName(connection, service));
}

void TestGSettingsFilters::dropName(const QString &connectionName)
{
    QDBusConnection::disconnectFromBus(connectionName);
}

void TestGSettingsFilters::missingSchemasAreNotOpened()
{
    QVERIFY(!openInstalledSettings("org.example.NotInstalled", {}));
    QVERIFY(!openInstalledSettings(magnifier, {QStringLiteral("no-such-key")}));
    QVERIFY(openInstalledSettings(magnifier, {QStringLiteral("mag-factor")}));
}

void TestGSettingsFilters::gnomeNeedsTheShellOnTheBus()
{
    DefaultsStore store(storePath());
    QVERIFY(!GnomeMagnifierFilter::create(store));
    QVERIFY(!ElementaryMonochromeFilter::create(store));
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    QVERIFY(GnomeMagnifierFilter::create(store));
    QVERIFY(!ElementaryMonochromeFilter::create(store));
    dropName(QStringLiteral("shell"));
}

void TestGSettingsFilters::gnomeSwitchesTheMagnifier()
{
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    DefaultsStore store(storePath());
    const auto filter = GnomeMagnifierFilter::create(store);
    QVERIFY(filter);
    QCOMPARE(filter->name(), QStringLiteral("GNOME Shell"));
    QVERIFY(!filter->isEnabled());

    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    QCOMPARE(gsettingsGet(applications, "screen-magnifier-enabled"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("1.0"));
    QCOMPARE(gsettingsGet(magnifier, "color-saturation"), QStringLiteral("0.0"));
    QCOMPARE(gsettingsGet(magnifier, "screen-position"), QStringLiteral("'full-screen'"));
    QCOMPARE(gsettingsGet(magnifier, "lens-mode"), QStringLiteral("false"));
    QCOMPARE(gsettingsGet(magnifier, "contrast-green"), QStringLiteral("0.0"));

    // The switch and the values it needs reach the backend as one change: one version of
    // the file, which the shell reads with everything in place.
    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    KeyfileWrites writes;
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    QCOMPARE(writes.count(), 1);

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    QCOMPARE(gsettingsGet(applications, "screen-magnifier-enabled"), QStringLiteral("false"));
    dropName(QStringLiteral("shell"));
}

void TestGSettingsFilters::gnomeGivesBackTheUsersMagnifier()
{
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    setUserMagnifierValues();
    DefaultsStore store(storePath());
    const auto filter = GnomeMagnifierFilter::create(store);
    QVERIFY(filter);

    filter->setEnabled(true);
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    QVERIFY(store.value(GnomeMagnifierFilter::savedSettingsKey()));
    QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("1.0"));

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    verifyUserMagnifierValues();

    // The copy stays, so switching again while the user's values are the same writes
    // nothing to the store.
    QVERIFY(store.value(GnomeMagnifierFilter::savedSettingsKey()));
    const ino_t written = fileNumber(storePath());
    filter->setEnabled(true);
    filter->setEnabled(false);
    QCOMPARE(fileNumber(storePath()), written);
    verifyUserMagnifierValues();
    dropName(QStringLiteral("shell"));
}

void TestGSettingsFilters::gnomeRestoresAfterACrash_data()
{
    QTest::addColumn<bool>("inColourAtTheCrash");
    QTest::addColumn<bool>("userChangesZoom");
    QTest::addColumn<bool>("switchedOnAgainFirst");
    QTest::newRow("gray at the crash; next launch switches off") << false << false << false;
    QTest::newRow("gray at the crash; next launch switches on, then off") << false << false << true;
    // The crash flag may stay raised for a while after the filter gave the user's values back.
    // A crash then makes the next launch put the kept copy back: harmless while the live values
    // are that copy, but a change the user made meanwhile would be lost, so that change lowers
    // it.
    QTest::newRow("in colour, the user changes the zoom in another program")
        << true << true << true;
    QTest::newRow("in colour, nothing changes") << true << false << true;
}

void TestGSettingsFilters::gnomeRestoresAfterACrash()
{
    QFETCH(bool, inColourAtTheCrash);
    QFETCH(bool, userChangesZoom);
    QFETCH(bool, switchedOnAgainFirst);
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    const auto leave = qScopeGuard([this] { dropName(QStringLiteral("shell")); });
    setUserMagnifierValues();
    {
        DefaultsStore store(storePath());
        const auto crashing = GnomeMagnifierFilter::create(store);
        QVERIFY(crashing);
        // As the controller does before every switch on.
        QVERIFY(store.raiseCrashFlag());
        crashing->setEnabled(true);
        QVERIFY(crashing->isEnabled());
        if (inColourAtTheCrash) {
            crashing->setEnabled(false);
            QVERIFY(!crashing->isEnabled());
        }
        if (userChangesZoom) {
            QCOMPARE(QProcess::execute(QStringLiteral("gsettings"),
                                       {QStringLiteral("set"), QString::fromLatin1(magnifier),
                                        QStringLiteral("mag-factor"), QStringLiteral("3.0")}),
                     0);
            QTRY_COMPARE(storedCrashFlag(storePath()), QStringLiteral("false"));
        } else if (inColourAtTheCrash) {
            // The desktop's notices of the filter's own writes come and go.
            QTest::qWait(500);
            QCOMPARE(storedCrashFlag(storePath()), QStringLiteral("true"));
        }
        // The process dies here: nothing switches the filter off, nor lowers the flag.
    }
    DefaultsStore store(storePath());
    const auto relaunched = GnomeMagnifierFilter::create(store);
    QVERIFY(relaunched);
    if (switchedOnAgainFirst) {
        relaunched->setEnabled(true);
        QVERIFY(relaunched->isEnabled());
    }
    relaunched->setEnabled(false);
    QVERIFY(!relaunched->isEnabled());
    if (userChangesZoom)
        QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("3.0"));
    else
        verifyUserMagnifierValues();
}

void TestGSettingsFilters::gnomeRewritesSaturationWhenTheShellRestarts()
{
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    DefaultsStore store(storePath());
    const auto filter = GnomeMagnifierFilter::create(store);
    QVERIFY(filter);
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());

    GSettingsHandle watched = userSettings(magnifier);
    int writes = 0;
    g_signal_connect_swapped(watched.get(), "changed::color-saturation",
                             G_CALLBACK(+[](int *count) { ++*count; }), &writes);
    QCoreApplication::processEvents();
    writes = 0;

    dropName(QStringLiteral("shell"));
    ownName(QStringLiteral("shell-restarted"), QStringLiteral("org.gnome.Shell"));
    QTRY_VERIFY_WITH_TIMEOUT(writes > 0, 10000);
    QVERIFY(filter->isEnabled());

    filter->setEnabled(false);
    dropName(QStringLiteral("shell-restarted"));
}

void TestGSettingsFilters::gnomeKeepsTheUsersOwnMagnifier_data()
{
    QTest::addColumn<bool>("crashWhileGray");
    QTest::newRow("switched off") << false;
    QTest::newRow("killed while gray, off at the next launch") << true;
}

// A user who zooms with GNOME's magnifier keeps the zoom while gray, and the magnifier
// stays on when colour returns.
void TestGSettingsFilters::gnomeKeepsTheUsersOwnMagnifier()
{
    QFETCH(bool, crashWhileGray);
    ownName(QStringLiteral("shell"), QStringLiteral("org.gnome.Shell"));
    {
        GSettingsHandle user = userSettings(magnifier);
        g_settings_set_double(user.get(), "mag-factor", 2.0);
        g_settings_set_boolean(user.get(), "lens-mode", TRUE);
        g_settings_set_string(user.get(), "screen-position", "left-half");
        g_settings_set_boolean(userSettings(applications).get(), "screen-magnifier-enabled", TRUE);
        g_settings_sync();
    }
    auto store = std::make_unique<DefaultsStore>(storePath());
    auto filter = GnomeMagnifierFilter::create(*store);
    QVERIFY(filter);
    QVERIFY(!filter->isEnabled());

    // As the controller does before every switch on.
    QVERIFY(store->raiseCrashFlag());
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    QCOMPARE(gsettingsGet(applications, "screen-magnifier-enabled"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(magnifier, "color-saturation"), QStringLiteral("0.0"));
    QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("2.0"));
    QCOMPARE(gsettingsGet(magnifier, "lens-mode"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(magnifier, "screen-position"), QStringLiteral("'left-half'"));

    if (crashWhileGray) {
        filter.reset();
        store = std::make_unique<DefaultsStore>(storePath());
        filter = GnomeMagnifierFilter::create(*store);
        QVERIFY(filter);
    }
    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    QCOMPARE(gsettingsGet(applications, "screen-magnifier-enabled"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(magnifier, "color-saturation"), QStringLiteral("1.0"));
    QCOMPARE(gsettingsGet(magnifier, "mag-factor"), QStringLiteral("2.0"));
    QCOMPARE(gsettingsGet(magnifier, "lens-mode"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(magnifier, "screen-position"), QStringLiteral("'left-half'"));
    // The copy stays for the next switch on.
    QVERIFY(store->value(GnomeMagnifierFilter::savedSettingsKey()));
    dropName(QStringLiteral("shell"));
}

void TestGSettingsFilters::elementarySwitchesTheMonochromeFilter()
{
    ownName(QStringLiteral("gala"), QStringLiteral("org.pantheon.gala"));
    GSettingsHandle user = userSettings(elementary);
    g_settings_set_double(user.get(), "monochrome-filter-strength", 0.4);
    g_settings_sync();

    DefaultsStore store(storePath());
    const auto filter = ElementaryMonochromeFilter::create(store);
    QVERIFY(filter);
    QCOMPARE(filter->name(), QStringLiteral("elementary OS"));
    QVERIFY(!filter->isEnabled());

    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    QCOMPARE(gsettingsGet(elementary, "enable-monochrome-filter"), QStringLiteral("true"));
    QCOMPARE(gsettingsGet(elementary, "monochrome-filter-strength"), QStringLiteral("1.0"));

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    QCOMPARE(gsettingsGet(elementary, "enable-monochrome-filter"), QStringLiteral("false"));
    QCOMPARE(gsettingsGet(elementary, "monochrome-filter-strength"),
             QStringLiteral("0.40000000000000002"));
    dropName(QStringLiteral("gala"));
}

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestGSettingsFilters test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gsettingsfilters.moc"
