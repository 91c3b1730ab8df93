// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AtspiFrontTabBackend.h"

#include "browsers/BrowserURLReaderLog.h"
#include "browsers/ReaderStatus.h"
#include "platform/linux/atspi/AccessibilitySwitch.h"

#include <atspi/atspi-constants.h>
#include <cerrno>
#include <csignal>

namespace {

bool processIsAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The Chromium family reads the accessibility switch only at start-up; Firefox joins the bus
// as soon as the switch is turned on. The family is the one whose documents carry "URI".
bool buildsTreeOnlyAtStart(const Browser &browser)
{
    return browser.urlProperty == QLatin1String("URI");
}

bool hasState(quint64 states, AtspiStateType state)
{
    return (states >> state) & 1u;
}

FrontTabReply sendError(ReaderStatus status)
{
    return {status, ReaderStatus::ok, std::nullopt};
}

FrontTabReply replyError(ReaderStatus status)
{
    return {std::nullopt, status, std::nullopt};
}

// A call on the browser that gave no answer, as the reply to the read.
FrontTabReply failedCall(AtspiError error)
{
    switch (error) {
    case AtspiError::timedOut:
        return sendError(ReaderStatus::timedOut);
    case AtspiError::gone:
        return sendError(ReaderStatus::processNotRunning);
    case AtspiError::missing:
        // The window or the tab closed while it was being read.
        return replyError(ReaderStatus::noSuchObject);
    case AtspiError::none:
    case AtspiError::failed:
        break;
    }
    return sendError(ReaderStatus::browserNotAccessible);
}

} // namespace

AtspiFrontTabBackend::AtspiFrontTabBackend(AskUser askUser) : m_askUser(std::move(askUser))
{
    m_switch.moveToThread(m_events.thread());
}

AtspiFrontTabBackend::~AtspiFrontTabBackend()
{
    if (m_bus)
        m_bus->disconnect();
}

void AtspiFrontTabBackend::setTabChangeListener(std::function<void()> listener)
{
    m_events.setListener(std::move(listener));
}

ReaderStatus AtspiFrontTabBackend::switchStatus()
{
    if (m_userDeclined)
        return ReaderStatus::notPermitted;
    // The switch's announcements come in on the events' thread, which the first read starts.
    m_events.start();
    const std::optional<bool> enabled = m_switch.isEnabled();
    if (!enabled)
        return ReaderStatus::browserNotAccessible;
    return *enabled ? ReaderStatus::ok : ReaderStatus::consentRequired;
}

const AtspiBus *AtspiFrontTabBackend::ensureBus()
{
    if (m_bus && !m_bus->isConnected()) {
        m_bus->disconnect();
        m_bus.reset();
        m_knownApplications.clear();
        m_lastFrontWindow.reset();
    }
    if (!m_bus) {
        const std::optional<QString> address = AccessibilitySwitch::busAddress();
        if (!address)
            return nullptr;
        m_bus = AtspiBus::connect(*address);
        if (!m_bus)
            return nullptr;
        m_events.subscribe(*m_bus);
    }
    return &*m_bus;
}

AtspiFrontTabBackend::Application *AtspiFrontTabBackend::applicationOf(const AtspiObject &root)
{
    if (const auto known = m_knownApplications.find(root.service);
        known != m_knownApplications.end())
        return &*known;
    // The bus itself knows each connection's process, so no application is asked here.
    const AtspiReply<qint64> pid = m_bus->processId(root.service);
    if (!pid.ok())
        return nullptr;
    return &*m_knownApplications.insert(root.service, {pid.value, std::nullopt});
}

std::optional<QString> AtspiFrontTabBackend::nameOf(const AtspiObject &root,
                                                    Application &application)
{
    if (!application.name) {
        const AtspiReply<QString> name = m_bus->name(root);
        if (name.ok())
            application.name = name.value;
    }
    return application.name;
}

AtspiFrontTabBackend::Lookup AtspiFrontTabBackend::findApplication(const Browser &browser,
                                                                   const QList<qint64> &pids)
{
    const AtspiReply<QList<AtspiObject>> roots = m_bus->applications();
    if (!roots.ok())
        return {std::nullopt, roots.error == AtspiError::timedOut
                                  ? ReaderStatus::timedOut
                                  : ReaderStatus::browserNotAccessible};
    QSet<QString> present;
    for (const AtspiObject &root : roots.value)
        present.insert(root.service);
    m_knownApplications.removeIf(
        [&present](const auto &entry) { return !present.contains(entry.key()); });

    // By process first: that asks no application, so one that hangs does not hold the read.
    for (const AtspiObject &root : roots.value) {
        const Application *application = applicationOf(root);
        if (application && pids.contains(application->pid))
            return {root, ReaderStatus::ok};
    }
    // Sandboxed browsers reach the bus through a proxy with a process of its own.
    for (const AtspiObject &root : roots.value) {
        Application *application = applicationOf(root);
        if (!application)
            continue;
        const std::optional<QString> name = nameOf(root, *application);
        if (name && name->compare(browser.name, Qt::CaseInsensitive) == 0)
            return {root, ReaderStatus::ok};
    }
    return {std::nullopt, ReaderStatus::browserNotAccessible};
}

void AtspiFrontTabBackend::reportNotAccessible(const Browser &browser)
{
    // A browser that joins the bus by itself may just be on its way; a restart is no cure.
    if (!buildsTreeOnlyAtStart(browser) || m_reportedNotAccessible.contains(browser.bundleId))
        return;
    m_reportedNotAccessible.insert(browser.bundleId);
    qCCritical(lcBrowserURLReader,
               "%s must be restarted before Hushtone can read its tabs: it was started before "
               "accessibility support was switched on",
               qUtf8Printable(browser.name));
}

FrontTabReply AtspiFrontTabBackend::requestFrontTabAddress(const Browser &browser, qint64 pid)
{
    if (const ReaderStatus status = switchStatus(); status != ReaderStatus::ok)
        return sendError(status);
    if (!ensureBus())
        return sendError(ReaderStatus::browserNotAccessible);

    AtspiError error = AtspiError::none;
    if (const std::optional<AtspiObject> window = stillActiveWindow(pid, error))
        return readWindowDocument(browser, *window);
    if (error == AtspiError::timedOut)
        return failedCall(error);

    const Lookup lookup = findApplication(browser, pid > 0 ? QList<qint64>{pid} : QList<qint64>{});
    if (!lookup.root) {
        if (lookup.status != ReaderStatus::browserNotAccessible)
            return sendError(lookup.status);
        if (!processIsAlive(pid))
            return sendError(ReaderStatus::processNotRunning);
        reportNotAccessible(browser);
        return sendError(ReaderStatus::browserNotAccessible);
    }
    m_reportedNotAccessible.remove(browser.bundleId);
    return readDocumentAddress(browser, *lookup.root, pid);
}

std::optional<AtspiObject> AtspiFrontTabBackend::stillActiveWindow(qint64 pid, AtspiError &error)
{
    if (!m_lastFrontWindow || pid <= 0 || m_lastFrontWindow->pid != pid)
        return std::nullopt;
    const AtspiReply<quint64> states = m_bus->states(m_lastFrontWindow->window);
    if (states.ok() && hasState(states.value, ATSPI_STATE_ACTIVE))
        return m_lastFrontWindow->window;
    // Another window of the browser came to the front, or the window or browser went away:
    // the whole way is found again.
    error = states.error;
    m_lastFrontWindow.reset();
    return std::nullopt;
}

FrontTabReply AtspiFrontTabBackend::readDocumentAddress(const Browser &browser,
                                                        const AtspiObject &root, qint64 pid)
{
    const AtspiReply<QList<AtspiObject>> windows = m_bus->children(root);
    if (!windows.ok())
        return failedCall(windows.error);

    std::optional<AtspiObject> activeWindow;
    for (const AtspiObject &window : windows.value) {
        const AtspiReply<quint64> states = m_bus->states(window);
        if (states.error == AtspiError::timedOut || states.error == AtspiError::gone)
            return failedCall(states.error);
        if (states.ok() && hasState(states.value, ATSPI_STATE_ACTIVE)) {
            activeWindow = window;
            break;
        }
    }
    if (!activeWindow)
        return replyError(ReaderStatus::noSuchObject);
    if (pid > 0)
        m_lastFrontWindow = FrontWindow{pid, *activeWindow};
    return readWindowDocument(browser, *activeWindow);
}

FrontTabReply AtspiFrontTabBackend::readWindowDocument(const Browser &browser,
                                                       const AtspiObject &window)
{
    AtspiReply<QList<AtspiObject>> documents =
        m_bus->relationTargets(window, ATSPI_RELATION_EMBEDS);
    if (documents.error == AtspiError::timedOut || documents.error == AtspiError::gone)
        return failedCall(documents.error);
    if (!documents.ok() || documents.value.isEmpty()) {
        documents = m_bus->showingWebDocuments(window);
        if (documents.error == AtspiError::timedOut || documents.error == AtspiError::gone)
            return failedCall(documents.error);
    }
    if (!documents.ok() || documents.value.isEmpty())
        return replyError(ReaderStatus::noSuchObject);

    const AtspiReply<QString> address =
        m_bus->documentAttribute(documents.value.constFirst(), browser.urlProperty);
    if (!address.ok())
        return failedCall(address.error);
    // A page still loading has no address yet.
    if (address.value.isEmpty())
        return {};
    return {std::nullopt, ReaderStatus::ok, address.value};
}

ReaderStatus AtspiFrontTabBackend::determinePermission(const Browser &browser,
                                                       const QList<qint64> &pids, bool ask)
{
    // A refusal holds for the run, for reads and for checks that may not ask; a request the
    // user makes (the browser chip) asks again, so a refusal by mistake is not final.
    if (ask)
        m_userDeclined = false;
    const ReaderStatus status = switchStatus();
    if (status == ReaderStatus::consentRequired) {
        if (!ask)
            return status;
        if (!m_askUser || !m_askUser(browser)) {
            m_userDeclined = true;
            return ReaderStatus::notPermitted;
        }
        const bool switched = AccessibilitySwitch::setEnabled(true);
        m_switch.forget();
        if (!switched)
            return ReaderStatus::browserNotAccessible;
        if (pids.isEmpty() || !buildsTreeOnlyAtStart(browser))
            return ReaderStatus::ok;
    } else if (status != ReaderStatus::ok) {
        return status;
    }

    if (pids.isEmpty())
        return ReaderStatus::processNotRunning;
    if (!ensureBus())
        return ReaderStatus::browserNotAccessible;
    const Lookup lookup = findApplication(browser, pids);
    if (lookup.root) {
        m_reportedNotAccessible.remove(browser.bundleId);
        return ReaderStatus::ok;
    }
    if (lookup.status == ReaderStatus::browserNotAccessible)
        reportNotAccessible(browser);
    return lookup.status;
}
