// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/linux/filters/CtmMatrix.h"
#include "platform/linux/filters/FilterProbe.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QSocketNotifier>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

// The colour transformation matrix that Xorg's modesetting, amdgpu and intel drivers offer
// on each output as the RandR "CTM" property: the luma matrix grays the screen, identity
// gives the colour back. Talks to the X server over a connection of its own.
class RandrCtmFilter final : public QObject, public DisplayFilterBackend {
    Q_OBJECT
public:
    // The filter when the X server of $DISPLAY has a connected output with a CTM, else why
    // not.
    static FilterProbe<RandrCtmFilter> probe();
    static std::unique_ptr<RandrCtmFilter> create() { return probe().filter; }
    ~RandrCtmFilter() override;

    QString name() const override { return QStringLiteral("X11 RandR CTM"); }
    void setEnabled(bool enabled) override;
    bool isEnabled() override;

private:
    RandrCtmFilter(xcb_connection_t *connection, xcb_atom_t ctmAtom,
                   std::vector<xcb_window_t> roots);
    std::vector<xcb_randr_output_t> outputsWithCtm();
    std::optional<ColorMatrix> readMatrix(xcb_randr_output_t output);
    void writeMatrix(xcb_randr_output_t output, const ColorMatrix &matrix);
    void handleEventsLater();
    void handleEvents();
    void outputChanged(const xcb_randr_output_change_t &change);
    void propertyChanged(const xcb_randr_output_property_t &change);

    xcb_connection_t *m_connection;
    xcb_atom_t m_ctmAtom;
    std::vector<xcb_window_t> m_roots;
    std::uint8_t m_randrEventBase = 0;
    // What this program last asked for; none before its first switch.
    std::optional<bool> m_requested;
    // Another client's matrix is reported once per switch.
    bool m_overwriteReported = false;
    QSocketNotifier m_notifier;
};
