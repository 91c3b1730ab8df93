/*
 * Provides a desktop held in memory and a fixture that wires the program's model objects to it, so
 * views can be tested without touching the real system. Tests prepare the fakes through public
 * members, pass the fixture's context to a view, and then read back what was launched or opened.
 * Applications are found in two steps: an id leads to a location, and the location leads to a name
 * and an icon. The fixture's members depend on one another, so their declaration order matters.
 */
#pragma once

#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "platform/Workspace.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabReader.h"
#include "ui/ViewContext.h"

#include <memory>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

// A desktop with installed applications that have names, for the main window's views.
class MainWorkspace final : public Workspace {
    Q_OBJECT

public:
    // Maps ids to locations; the names below are keyed by location, not by id.
    QHash<QString, QString> locations;
    QHash<QString, QString> names;
    // Image paths by location; others get a themed name the test platform does not have.
    QHash<QString, QString> icons;
    QHash<QString, QList<RunningApplication>> running;
    // Handed to the callback of launchInBackground; nullopt reports success.
    std::optional<QString> launchError;
    QStringList launched;
    QList<QUrl> openedLinks;

    // The id "a.b" gets the location "/usr/share/applications/a.b.desktop"; no file is created.
    // Without a name, readApplication reports none, but installing an id again without one keeps
    // the name given earlier.
    void install(const QString &id, const std::optional<QString> &name = std::nullopt)
    {
        const QString location = QStringLiteral("/usr/share/applications/%1.desktop").arg(id);
        locations.insert(id, location);
        if (name)
            names.insert(location, *name);
    }

    std::optional<RunningApplication> frontmostApplication() const override { return {}; }
    QList<RunningApplication> runningApplications(const QString &bundleId) const override
    {
        return running.value(bundleId);
    }
    std::optional<QString> applicationLocation(const QString &bundleId) const override
    {
        const auto found = locations.constFind(bundleId);
        return found == locations.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void launchInBackground(const QString &location,
                            std::function<void(std::optional<QString>)> done) override
    {
        launched.append(location);
        // The callback runs from the event loop, never inside the call, so a test has to process
        // events to see the result. The error is copied now, so changing launchError later does
        // not affect this launch.
        QMetaObject::invokeMethod(
            this, [done, error = launchError] { done(error); }, Qt::QueuedConnection);
    }
    QString iconName(const QString &location) const override
    {
        return icons.value(location, QStringLiteral("application"));
    }
    bool openLink(const QUrl &link) override
    {
        openedLinks.append(link);
        return true;
    }
    std::optional<ApplicationInfo> readApplication(const QString &location) const override
    {
        // A reverse search by value; an empty id means that nothing is installed at that location.
        const QString id = locations.key(location);
        if (id.isEmpty())
            return std::nullopt;
        const auto name = names.constFind(location);
        return ApplicationInfo{
            id, name == names.constEnd() ? std::nullopt : std::optional<QString>(*name),
            std::nullopt};
    }
    ApplicationInfo ownApplication() const override
    {
        return {QStringLiteral("app.hushtone.Hushtone"), QStringLiteral("Hushtone"), version};
    }

    std::optional<QString> version = QStringLiteral("1.2.3");
};

// The model objects of one program run over a settings file of its own, with the
// desktop, the browsers' side and the colour filter faked.
struct MainFixture {
    MainFixture()
        : settings(std::make_unique<DefaultsStore>(dir.filePath(QStringLiteral("settings.ini")))),
          fakeReader(new FakeFrontTabReader), reader(std::unique_ptr<FrontTabReader>(fakeReader)),
          watcher(settings, reader, workspace),
          filterState(std::make_shared<FakeDisplayFilterState>()),
          filter([state = filterState] { return std::make_unique<FakeDisplayFilter>(state); }),
          controller(settings, watcher, workspace, filter),
          context{settings, watcher, controller, workspace,
                  [this](const QString &identifier) { openedWindows.append(identifier); }}
    {
        settings.setHasCompletedOnboarding(true);
        // Delivers events queued during the setup, so they do not arrive in the middle of a test.
        QCoreApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // settings file is opened in it and goes last.
    QTemporaryDir dir;
    AppSettings settings;
    MainWorkspace workspace;
    // Not owned: reader holds it through a unique_ptr, so the pointer is valid only as long as
    // reader lives.
    FakeFrontTabReader *fakeReader;
    BrowserURLReader reader;
    BrowserWatcher watcher;
    // Shared with each filter the factory makes, so a test can reach the state whichever filter
    // object is in use.
    std::shared_ptr<FakeDisplayFilterState> filterState;
    SystemColorFilter filter;
    ColorFilterController controller;
    QStringList openedWindows;
    // Its callback captures this fixture and appends to openedWindows, so the context must not be
    // used after the fixture is gone.
    ViewContext context;
};
