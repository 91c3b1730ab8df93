// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/CtmMatrix.h"
#include "platform/linux/filters/RandrCtmFilter.h"
#include "support/XcbRoundTrips.h"

#include <cstdlib>
#include <QTest>
#include <xcb/randr.h>
#include <xcb/xcb.h>

// Checks the colour filter at two levels: first the encoding of a matrix into property items and
// back, which needs no server, then the switching of the matrix on the outputs of an X server. The
// test holds an X connection of its own beside the filter's, so it can read the property from
// outside and also write to it as a foreign client. Qt Test runs the slots in the order of their
// declaration, and that order counts here: the test that expects no filter has to come before
// giveOutputsCtm puts the property on the outputs, where it stays.
Q_DECLARE_METATYPE(ColorMatrix)
Q_DECLARE_METATYPE(CtmItems)

// The matrix encoding as a table, and the property round trip on the private Xvfb of
// run-in-session.sh. Xvfb's output has no CTM of its own; the test gives it one, as the
// modesetting driver does.
class TestCtmFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void encodes_data();
    void encodes();
    void rejectsOtherLengths();
    void unavailableWithoutCtm();
    void switchesTheOutputMatrix();
    void anotherClientsMatrixIsNotInEffect();

private:
    void giveOutputsCtm();
    std::optional<ColorMatrix> outputMatrix(xcb_randr_output_t output);
    void setOutputMatrix(xcb_randr_output_t output, const ColorMatrix &matrix);

    xcb_connection_t *m_connection = nullptr;
    std::vector<xcb_randr_output_t> m_outputs;
    xcb_atom_t m_ctm = XCB_ATOM_NONE;
};

void TestCtmFilter::initTestCase()
{
    m_connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(m_connection));
    // RandR wants a client to announce its version before it sends other requests, and 1.3 is the
    // first version with the "resources current" request used below. Just the exchange matters, so
    // the reply is freed unread.
    free(xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 3),
                                       nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    auto *resources = xcb_randr_get_screen_resources_current_reply(
        m_connection, xcb_randr_get_screen_resources_current(m_connection, root), nullptr);
    QVERIFY(resources);
    const xcb_randr_output_t *all = xcb_randr_get_screen_resources_current_outputs(resources);
    // The ids lie inside the reply, so they are copied out before it is freed.
    m_outputs.assign(all, all + xcb_randr_get_screen_resources_current_outputs_length(resources));
    free(resources);
    QVERIFY(!m_outputs.empty());
}

void TestCtmFilter::cleanupTestCase()
{
    xcb_disconnect(m_connection);
}

void TestCtmFilter::encodes_data()
{
    QTest::addColumn<ColorMatrix>("matrix");
    QTest::addColumn<CtmItems>("items");

    // A coefficient takes two items, the low word with the fraction and then the high word with
    // the whole part, so 1 becomes 0, 1.
    QTest::newRow("identity") << identityColorMatrix
                              << CtmItems{0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    // The encoding is sign and magnitude, not two's complement: -1 is 0, 0x80000001, and 2.25 is
    // 0x40000000 (a quarter of 2^32), 2. Negative zero loses its sign and becomes 0, 0.
    QTest::newRow("halves, quarters, sign in the high word")
        << ColorMatrix{0.5, -0.5, 0.25, -1, 2.25, 0, -0.0, 1.5, -2}
        << CtmItems{0x80000000u, 0,           0x80000000u, 0x80000000u, 0x40000000u, 0,
                    0,           0x80000001u, 0x40000000u, 2,           0,           0,
                    0,           0,           0x80000000u, 1,           0,           0x80000002u};
    // Rec. 709 luma weights, rounded to the nearest 2^-32.
    QTest::newRow("luma") << lumaColorMatrix
                          << CtmItems{0x366cf41fu, 0, 0xb71758e2u, 0, 0x127bb2ffu, 0,
                                      0x366cf41fu, 0, 0xb71758e2u, 0, 0x127bb2ffu, 0,
                                      0x366cf41fu, 0, 0xb71758e2u, 0, 0x127bb2ffu, 0};
}

void TestCtmFilter::encodes()
{
    QFETCH(ColorMatrix, matrix);
    QFETCH(CtmItems, items);
    // The luma row tells rounding from truncation: 0.0722 * 2^32 is about 310096638.77 and has to
    // become 310096639, which is 0x127bb2ff. The three encoded weights of a row then add up to
    // exactly 2^32, so white stays white.
    QCOMPARE(encodeCtm(matrix), items);
    const std::optional<ColorMatrix> decoded = decodeCtm(items);
    QVERIFY(decoded);
    // Decoded luma weights differ slightly from the originals because of that rounding, so the
    // comparison has to tolerate it.
    QVERIFY(sameColorMatrix(*decoded, matrix));
}

void TestCtmFilter::rejectsOtherLengths()
{
    // One item per coefficient is half of the 18 that a matrix takes.
    const std::array<std::uint32_t, 9> nineItems{};
    QVERIFY(!decodeCtm(nineItems));
    QVERIFY(!decodeCtm({}));
    QVERIFY(!sameColorMatrix(identityColorMatrix, lumaColorMatrix));
}

void TestCtmFilter::unavailableWithoutCtm()
{
    QVERIFY(!RandrCtmFilter::create());
}

// Can run again on the same outputs: it configures the property anew and sets it back to identity,
// whatever the test before left there.
void TestCtmFilter::giveOutputsCtm()
{
    m_ctm = internAtom(m_connection, "CTM");
    QVERIFY(m_ctm != XCB_NONE);
    for (xcb_randr_output_t output : m_outputs) {
        // xcb_request_check waits for the server's verdict and returns null on success, hence the
        // negation.
        QVERIFY(
            !xcb_request_check(m_connection, xcb_randr_configure_output_property_checked(
                                                 m_connection, output, m_ctm, 0, 0, 0, nullptr)));
        setOutputMatrix(output, identityColorMatrix);
    }
}

std::optional<ColorMatrix> TestCtmFilter::outputMatrix(xcb_randr_output_t output)
{
    auto *reply = xcb_randr_get_output_property_reply(
        m_connection,
        xcb_randr_get_output_property(m_connection, output, m_ctm, XCB_ATOM_ANY, 0, 18, 0, 0),
        nullptr);
    if (!reply)
        return std::nullopt;
    const auto *items =
        reinterpret_cast<const std::uint32_t *>(xcb_randr_get_output_property_data(reply));
    // An absent property comes back with format 0 and gives nullopt. Decoding has to happen before
    // the free below, since items points into the reply.
    const std::optional<ColorMatrix> matrix =
        reply->format == 32 ? decodeCtm({items, reply->num_items}) : std::nullopt;
    free(reply);
    return matrix;
}

void TestCtmFilter::setOutputMatrix(xcb_randr_output_t output, const ColorMatrix &matrix)
{
    const CtmItems items = encodeCtm(matrix);
    QVERIFY(!xcb_request_check(m_connection, xcb_randr_change_output_property_checked(
                                                 m_connection, output, m_ctm, XCB_ATOM_INTEGER, 32,
                                                 XCB_PROP_MODE_REPLACE, 18, items.data())));
}

void TestCtmFilter::switchesTheOutputMatrix()
{
    giveOutputsCtm();
    const auto filter = RandrCtmFilter::create();
    QVERIFY(filter);
    QCOMPARE(filter->name(), QStringLiteral("X11 RandR CTM"));
    // The identity matrix already on the outputs does not count as an enabled filter.
    QVERIFY(!filter->isEnabled());

    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    for (xcb_randr_output_t output : m_outputs) {
        const std::optional<ColorMatrix> matrix = outputMatrix(output);
        QVERIFY(matrix && sameColorMatrix(*matrix, lumaColorMatrix));
    }

    filter->setEnabled(false);
    QVERIFY(!filter->isEnabled());
    for (xcb_randr_output_t output : m_outputs) {
        const std::optional<ColorMatrix> matrix = outputMatrix(output);
        QVERIFY(matrix && sameColorMatrix(*matrix, identityColorMatrix));
    }
}

void TestCtmFilter::anotherClientsMatrixIsNotInEffect()
{
    giveOutputsCtm();
    const auto filter = RandrCtmFilter::create();
    QVERIFY(filter);
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());

    // The handler is a plain function pointer, so its lambda can't capture and the counter has to
    // be static.
    static int overwriteWarnings = 0;
    overwriteWarnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && text.startsWith(QStringLiteral("Another program changed")))
                ++overwriteWarnings;
        });
    // This matrix is neither identity nor luma, and it goes to the first output alone; one changed
    // output is enough for the filter to count as off.
    setOutputMatrix(m_outputs.front(), ColorMatrix{1, 0, 0, 0, 0.8, 0, 0, 0, 0.6});
    // The server tells the filter's own connection about the foreign write.
    QTRY_COMPARE_WITH_TIMEOUT(overwriteWarnings, 1, 10000);
    qInstallMessageHandler(previous);
    QVERIFY(!filter->isEnabled());

    // Enabling again after the foreign write has to take effect.
    filter->setEnabled(true);
    QVERIFY(filter->isEnabled());
    filter->setEnabled(false);
}

QTEST_GUILESS_MAIN(TestCtmFilter)
#include "tst_ctmfilter.moc"
