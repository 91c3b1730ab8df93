// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/FrontTabBackend.h"
#include "platform/linux/atspi/AccessibilitySwitchState.h"
#include "platform/linux/atspi/AtspiBus.h"
#include "platform/linux/atspi/AtspiTabEvents.h"

#include <functional>
#include <optional>
#include <QHash>
#include <QSet>

// Reads browsers' front tabs over the AT-SPI accessibility bus: the browser's application on
// the bus, its active window, the document that window embeds, and the document's address
// attribute. The session's accessibility switch stands in for the permission to do so.
//
// Threads: the two blocking operations must be called on one thread, any thread, which needs
// no event loop. Tab-change events arrive on a thread of the reader's own (AtspiTabEvents),
// started by the first read: until a browser is asked about, the reader costs the program
// nothing on the bus. The listener is called there.
class AtspiFrontTabBackend final : public FrontTabBackend {
public:
    // Shows the program's own consent dialog for turning accessibility support on and answers
    // whether the user allowed it. It is called on the reader's thread and must itself bring
    // the question to the GUI thread (a blocking queued invocation) and wait for the answer.
    using AskUser = std::function<bool(const Browser &)>;

    explicit AtspiFrontTabBackend(AskUser askUser);
    ~AtspiFrontTabBackend() override;

    FrontTabReply requestFrontTabAddress(const Browser &browser, qint64 pid) override;
    ReaderStatus determinePermission(const Browser &browser, const QList<qint64> &pids,
                                     bool ask) override;
    void setTabChangeListener(std::function<void()> listener) override;

private:
    // What is known of one application on the bus; its name is asked for only when needed.
    struct Application {
        qint64 pid = 0;
        std::optional<QString> name;
    };
    // The browser's application on the bus, or the status that says why there is none
    // (browserNotAccessible when it is not on the bus).
    struct Lookup {
        std::optional<AtspiObject> root;
        ReaderStatus status = ReaderStatus::ok;
    };

    // ok when the switch allows reading; otherwise the status to answer with.
    ReaderStatus switchStatus();
    const AtspiBus *ensureBus();
    Lookup findApplication(const Browser &browser, const QList<qint64> &pids);
    Application *applicationOf(const AtspiObject &root);
    std::optional<QString> nameOf(const AtspiObject &root, Application &application);
    FrontTabReply readDocumentAddress(const Browser &browser, const AtspiObject &root, qint64 pid);
    FrontTabReply readWindowDocument(const Browser &browser, const AtspiObject &window);
    // The remembered active window when it is still the active one of that process.
    std::optional<AtspiObject> stillActiveWindow(qint64 pid, AtspiError &error);
    // Logs, once until it joins the bus, that a browser must be restarted to be read.
    void reportNotAccessible(const Browser &browser);

    AskUser m_askUser;
    // Before the events, whose thread it takes its announcements on: that thread has ended by
    // the time it goes.
    AccessibilitySwitchState m_switch;
    AtspiTabEvents m_events;
    std::optional<AtspiBus> m_bus;
    // What is known of each application on the bus, by its connection's unique name (a
    // connection's process and name never change).
    QHash<QString, Application> m_knownApplications;
    QSet<QString> m_reportedNotAccessible;
    // The active window the last read went through, with its browser process. While it stays
    // active a read asks only for its states instead of finding the browser among the bus's
    // applications and the window among the browser's.
    struct FrontWindow {
        qint64 pid = 0;
        AtspiObject window;
    };
    std::optional<FrontWindow> m_lastFrontWindow;
    bool m_userDeclined = false;
};
