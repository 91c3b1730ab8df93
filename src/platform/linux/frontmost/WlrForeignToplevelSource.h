// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/frontmost/FrontmostApplicationReporter.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <QByteArray>
#include <vector>

class DesktopEntryIndex;
class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// Follows the window that a wlroots compositor (Sway, Hyprland, labwc, river, Wayfire) marks
// as activated in its foreign-toplevel list, on a Wayland connection of its own that the
// compositor's events wake. The list names each window's app id, never its process. GUI thread.
class WlrForeignToplevelSource final : public FrontmostApplicationSource {
    Q_OBJECT

public:
    // The longest the compositor may take to answer while the source starts.
    static constexpr std::chrono::milliseconds handshakeTimeout{2000};

    // The source when the compositor ($WAYLAND_DISPLAY when empty, else a socket name or
    // path) answers and offers the foreign-toplevel list; else null.
    static std::unique_ptr<FrontmostApplicationSource> create(const DesktopEntryIndex &entries,
                                                              const QByteArray &displayName = {});
    ~WlrForeignToplevelSource() override;

    std::optional<RunningApplication> frontmostApplication() const override;

private:
    struct Toplevel {
        WlrForeignToplevelSource *source = nullptr;
        zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
        // What the last "done" made current, and what the events since then announce.
        QString appId;
        bool activated = false;
        QString pendingAppId;
        bool pendingActivated = false;
    };
    struct Listeners;

    WlrForeignToplevelSource(const DesktopEntryIndex &entries, wl_display *display);
    bool bindManager();
    bool roundtripWithin(std::chrono::milliseconds limit);
    void startWatching();

    void managerOffered(std::uint32_t name, std::uint32_t version);
    void toplevelAnnounced(zwlr_foreign_toplevel_handle_v1 *handle);
    void toplevelDone(Toplevel &toplevel);
    void toplevelClosed(Toplevel &toplevel);
    void managerFinished();
    void focusLeft();
    void reportFocused();

    void readEvents();
    void flush();
    void sourceLost(const char *reason);

    FrontmostApplicationReporter m_reporter;
    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    std::uint32_t m_managerName = 0;
    std::uint32_t m_managerVersion = 0;
    std::vector<std::unique_ptr<Toplevel>> m_toplevels;
    Toplevel *m_focused = nullptr;
    bool m_watching = false;
    bool m_lost = false;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};
