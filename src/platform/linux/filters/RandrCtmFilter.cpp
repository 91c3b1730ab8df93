// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/RandrCtmFilter.h"

#include "engine/SystemColorFilterLog.h"
#include "platform/linux/common/XcbPtr.h"

#include <cstring>

namespace {
// Grays the screen by writing a luma matrix to the CTM property of every connected output that has
// one, and writes identity to undo it. Probing opens an X connection, checks what the server
// offers and hands the connection to the filter, which closes it when destroyed. Switching records
// the requested state before writing; the event handlers use that record to bring new outputs into
// line and to notice matrices set by others. The state is read back from the outputs, not taken
// from the record. Waiting for replies can move events into xcb's queue, so switching and reading
// back both schedule a pass over it.
std::optional<xcb_atom_t> existingAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks only for an atom that already exists. The server then answers with none for an
    // unknown name instead of creating it.
    const XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(strlen(name)), name), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return std::nullopt;
    return reply->atom;
}

bool hasRandr13(xcb_connection_t *connection)
{
    // This data belongs to the connection and must not be freed, hence the plain pointer.
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present)
        return false;
    const XcbPtr<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 3), nullptr));
    // 1.2 fails, 1.3 passes, and 2.0 passes by its major number. Version 1.3 brought the request
    // for the current screen resources that outputsWithCtm relies on.
    return version && (version->major_version > 1 || version->minor_version >= 3);
}

const ColorMatrix &matrixFor(bool enabled)
{
    return enabled ? lumaColorMatrix : identityColorMatrix;
}
} // namespace

FilterProbe<RandrCtmFilter> RandrCtmFilter::probe()
{
    using Probe = FilterProbe<RandrCtmFilter>;
    // A null name means the display in $DISPLAY. xcb_connect returns an object even when it fails,
    // so the error has to be asked for and the object released all the same.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return Probe::missing(FilterUnavailability::notRunning,
                              QStringLiteral("no X server answers on the display"));
    }
    // Until the filter takes the connection over, each early return has to close it by hand.
    if (!hasRandr13(connection)) {
        xcb_disconnect(connection);
        return Probe::missing(FilterUnavailability::noColorMatrix,
                              QStringLiteral("the X server has no RandR 1.3"));
    }
    // Without the atom no output has the property.
    const std::optional<xcb_atom_t> ctm = existingAtom(connection, "CTM");
    if (!ctm) {
        xcb_disconnect(connection);
        return Probe::missing(FilterUnavailability::noColorMatrix,
                              QStringLiteral("no output of the X server offers the CTM property "
                                             "(its driver has no colour matrix)"));
    }
    // RandR lists outputs per root window, and a server may have several screens.
    std::vector<xcb_window_t> roots;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots.push_back(it.data->root);
    std::unique_ptr<RandrCtmFilter> filter(new RandrCtmFilter(connection, *ctm, std::move(roots)));
    // The atom may exist although no connected output carries the property. From here on the
    // filter owns the connection, so dropping it on this return closes it.
    if (filter->outputsWithCtm().empty())
        return Probe::missing(FilterUnavailability::noColorMatrix,
                              QStringLiteral("no connected output of the X server offers the "
                                             "CTM property"));
    return {std::move(filter), {}, {}};
}

RandrCtmFilter::RandrCtmFilter(xcb_connection_t *connection, xcb_atom_t ctmAtom,
                               std::vector<xcb_window_t> roots)
    : m_connection(connection), m_ctmAtom(ctmAtom), m_roots(std::move(roots)),
      m_notifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read)
{
    // The server assigns the extension's event numbers, so the base has to be looked up. The
    // pointer is not null because probe has already found RandR present.
    m_randrEventBase = xcb_get_extension_data(m_connection, &xcb_randr_id)->first_event;
    for (xcb_window_t root : m_roots)
        xcb_randr_select_input(m_connection, root,
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    // Selecting events only queues requests, and no reply is awaited here that would send them.
    xcb_flush(m_connection);
    connect(&m_notifier, &QSocketNotifier::activated, this, &RandrCtmFilter::handleEvents);
}

RandrCtmFilter::~RandrCtmFilter()
{
    // The notifier is a member and outlives this body, so it must stop watching the descriptor
    // before the disconnect closes it.
    m_notifier.setEnabled(false);
    xcb_disconnect(m_connection);
}

void RandrCtmFilter::setEnabled(bool enabled)
{
    // Recorded even when no output has the property at the moment: one that is connected later
    // gets its matrix from this value.
    m_requested = enabled;
    m_overwriteReported = false;
    for (xcb_randr_output_t output : outputsWithCtm())
        writeMatrix(output, matrixFor(enabled));
    xcb_flush(m_connection);
    handleEventsLater();
}

bool RandrCtmFilter::isEnabled()
{
    const std::vector<xcb_randr_output_t> outputs = outputsWithCtm();
    // No outputs means not enabled, and one deviating output is enough for the same answer: luma
    // on one and identity on another gives false.
    bool enabled = !outputs.empty();
    for (xcb_randr_output_t output : outputs) {
        const std::optional<ColorMatrix> matrix = readMatrix(output);
        enabled = enabled && matrix && sameColorMatrix(*matrix, lumaColorMatrix);
    }
    handleEventsLater();
    return enabled;
}

std::vector<xcb_randr_output_t> RandrCtmFilter::outputsWithCtm()
{
    std::vector<xcb_randr_output_t> outputs;
    // On a broken connection the list is empty, so nothing is written and the filter reads as off.
    if (xcb_connection_has_error(m_connection))
        return outputs;
    for (xcb_window_t root : m_roots) {
        // The "current" request returns what the server already knows; the plain one may probe the
        // hardware, which can be slow.
        const XcbPtr<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                m_connection, xcb_randr_get_screen_resources_current(m_connection, root), nullptr));
        if (!resources)
            continue;
        const xcb_randr_output_t *all =
            xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            const XcbPtr<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                m_connection,
                xcb_randr_get_output_info(m_connection, all[i], resources->config_timestamp),
                nullptr));
            // Here readMatrix serves as the test for the property. It costs a round trip, so it
            // runs only for connected outputs.
            if (info && info->connection == XCB_RANDR_CONNECTION_CONNECTED && readMatrix(all[i]))
                outputs.push_back(all[i]);
        }
    }
    return outputs;
}

std::optional<ColorMatrix> RandrCtmFilter::readMatrix(xcb_randr_output_t output)
{
    const XcbPtr<xcb_randr_get_output_property_reply_t> reply(xcb_randr_get_output_property_reply(
        m_connection,
        xcb_randr_get_output_property(m_connection, output, m_ctmAtom, XCB_ATOM_ANY, 0,
                                      CtmItems().size(), 0, 0),
        nullptr));
    // An output without the property answers with type none, not with an error. Only format 32 may
    // be read as 32-bit items below.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto *items =
        reinterpret_cast<const std::uint32_t *>(xcb_randr_get_output_property_data(reply.get()));
    // The items lie inside the reply, so they must be decoded before it is freed on return.
    return decodeCtm({items, reply->num_items});
}

void RandrCtmFilter::writeMatrix(xcb_randr_output_t output, const ColorMatrix &matrix)
{
    // The request is only queued; the callers flush, once after all their writes.
    const CtmItems items = encodeCtm(matrix);
    xcb_randr_change_output_property(m_connection, output, m_ctmAtom, XCB_ATOM_INTEGER, 32,
                                     XCB_PROP_MODE_REPLACE, std::uint32_t(items.size()),
                                     items.data());
}

void RandrCtmFilter::handleEventsLater()
{
    // Waiting for a reply reads the events that came before it into xcb's queue, where the
    // socket notifier no longer sees them.
    QMetaObject::invokeMethod(this, &RandrCtmFilter::handleEvents, Qt::QueuedConnection);
}

void RandrCtmFilter::handleEvents()
{
    // Drains the queue completely, because events already read from the socket do not wake the
    // notifier again. The handlers wait for replies themselves, and the loop also picks up events
    // queued meanwhile.
    while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
        // The top bit marks events sent by another client and is masked off. With a base of 89,
        // both 90 and 218 match.
        if ((event->response_type & 0x7f) == m_randrEventBase + XCB_RANDR_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_randr_notify_event_t *>(event.get());
            if (notify->subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE)
                outputChanged(notify->u.oc);
            else if (notify->subCode == XCB_RANDR_NOTIFY_OUTPUT_PROPERTY)
                propertyChanged(notify->u.op);
        }
    }
    // A broken socket can stay readable, and the notifier would then fire without end.
    if (xcb_connection_has_error(m_connection))
        m_notifier.setEnabled(false);
}

// Also runs when a connected output merely changes its mode; the requested matrix is then written
// again.
void RandrCtmFilter::outputChanged(const xcb_randr_output_change_t &change)
{
    // An output that appears starts at identity; it takes the state the program asked for.
    if (!m_requested || change.connection != XCB_RANDR_CONNECTION_CONNECTED ||
        !readMatrix(change.output))
        return;
    writeMatrix(change.output, matrixFor(*m_requested));
    xcb_flush(m_connection);
}

void RandrCtmFilter::propertyChanged(const xcb_randr_output_property_t &change)
{
    if (!m_requested || change.atom != m_ctmAtom || change.status != XCB_PROPERTY_NEW_VALUE)
        return;
    // Reads the matrix as it is now, not as it was at the event. After a quick on and off, the
    // event of the first write finds identity, which matches the latest request, so the filter's
    // own writes raise no warning.
    const std::optional<ColorMatrix> matrix = readMatrix(change.output);
    // The read-back reports what is on the output; another client's matrix is not ours.
    if (matrix && !sameColorMatrix(*matrix, matrixFor(*m_requested)) && !m_overwriteReported) {
        m_overwriteReported = true;
        qCWarning(lcSystemColorFilter,
                  "Another program changed the colour matrix of an output; the grayscale "
                  "filter is not in effect there");
    }
}
