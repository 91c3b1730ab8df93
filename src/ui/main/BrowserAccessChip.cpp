// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/BrowserAccessChip.h"

#include "browsers/Access.h"
#include "browsers/BrowserWatcher.h"
#include "browsers/ReaderStatus.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/Palette.h"
#include "ui/design/StyledText.h"
#include "ui/design/Glyph.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The tick of the status form, 9 points high, in accent.
class Tick : public QWidget {
public:
    explicit Tick(QWidget *parent) : QWidget(parent) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, Glyph::checkmark, QRectF(rect()),
                   paletteColor(PaletteRole::accent, colorSchemeOf(this)));
    }
};

// Maps the watcher's entry to a form. A browser without an entry gets the request button, as do
// needsConsent and unavailable, so after a failed launch the user can try again. Only an explicit
// denial gives the blocked form.
BrowserAccessChip::Form formFor(const QHash<QString, Access> &access, const Browser &browser)
{
    const auto found = access.constFind(browser.bundleId);
    if (found == access.constEnd())
        return BrowserAccessChip::Form::request;
    switch (found->kind) {
    case Access::Kind::granted:
        return BrowserAccessChip::Form::status;
    case Access::Kind::denied:
        return BrowserAccessChip::Form::blocked;
    case Access::Kind::needsConsent:
    case Access::Kind::unavailable:
        break;
    }
    return BrowserAccessChip::Form::request;
}

} // namespace

BrowserAccessChip::BrowserAccessChip(Browser browser, BrowserWatcher &browsers, QWidget *parent)
    : QWidget(parent), m_browser(std::move(browser)), m_browsers(browsers),
      m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_browsers, &BrowserWatcher::changed, this, &BrowserAccessChip::follow);
    // Called directly rather than through follow: m_form already starts as request, so follow
    // would see no change for such a browser and leave the chip empty.
    showForm(formFor(m_browsers.access(), m_browser));
}

FadowButton *BrowserAccessChip::button() const
{
    switch (m_form) {
    case Form::blocked:
        return m_blockedButton;
    case Form::request:
        return m_requestButton;
    case Form::status:
        break;
    }
    return nullptr;
}

QString BrowserAccessChip::statusText() const
{
    return m_statusName ? m_statusName->text() : QString();
}

void BrowserAccessChip::follow()
{
    const Form next = formFor(m_browsers.access(), m_browser);
    // The watcher's signal covers every browser, so many calls do not concern this chip.
    // Rebuilding only on a change of form keeps the present button, with its focus, in place.
    if (next != m_form)
        showForm(next);
}

void BrowserAccessChip::showForm(Form form)
{
    m_form = form;
    // The old form may be the button whose click led here; it goes once that returns.
    for (QWidget *old : {m_status, static_cast<QWidget *>(m_blockedButton),
                         static_cast<QWidget *>(m_requestButton)}) {
        if (old) {
            m_row->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    // The old widgets are still waiting for deletion. Clearing the pointers keeps button and
    // statusText from handing them out and the next showForm from deleting them twice. The name
    // label is a child of m_status and goes with it, so the loop above leaves it out.
    m_status = nullptr;
    m_statusName = nullptr;
    m_blockedButton = nullptr;
    m_requestButton = nullptr;
    const QString &name = m_browser.name;
    switch (form) {
    case Form::status: {
        m_status = new QWidget(this);
        auto *tickRow = new QHBoxLayout(m_status);
        tickRow->setContentsMargins(0, 0, 0, 0);
        tickRow->setSpacing(5);
        m_statusName = new StyledText(name, DesignFonts::proportional(12, QFont::Medium),
                                      PaletteRole::inkSecondary, m_status);
        tickRow->addWidget(new Tick(m_status), 0, Qt::AlignVCenter);
        tickRow->addWidget(m_statusName, 0, Qt::AlignVCenter);
        m_status->setToolTip(tr("Hushtone can read the address of ") + name + tr("'s front tab."));
        m_row->addWidget(m_status);
        break;
    }
    case Form::blocked:
        // Here the permission is Hushtone's own consent, so the place where it is changed is
        // the same question asked again.
        m_blockedButton = new FadowButton(name + tr(" blocked · Open Settings"),
                                          FadowButtonStyle::Variant::link, this);
        m_blockedButton->setToolTip(tr("Ask again whether Hushtone may read ") + name +
                                    tr("'s front tab."));
        // The access entry can change while a request is running, for instance from no entry to
        // denied. The button made then must start disabled; setAsking enables it when the request
        // ends.
        m_blockedButton->setEnabled(!m_asking);
        connect(m_blockedButton, &QAbstractButton::clicked, this, &BrowserAccessChip::request);
        m_row->addWidget(m_blockedButton);
        break;
    case Form::request:
        m_requestButton =
            new FadowButton(tr("Allow ") + name, FadowButtonStyle::Variant::ghost, this);
        m_requestButton->setToolTip(tr("Hushtone asks once whether it may read ") + name +
                                    tr("'s front tab. Opens ") + name +
                                    tr(" if it isn't running."));
        m_requestButton->setEnabled(!m_asking);
        connect(m_requestButton, &QAbstractButton::clicked, this, &BrowserAccessChip::request);
        m_row->addWidget(m_requestButton);
        break;
    }
    // The size policy is fixed and the forms differ in width, so the parent's layout has to ask
    // for the size hint again.
    updateGeometry();
}

void BrowserAccessChip::setAsking(bool value)
{
    // The flag is kept even in the status form, which has no button, so that a button built later
    // by showForm can take it up.
    m_asking = value;
    if (FadowButton *current = button())
        current->setEnabled(!m_asking);
}

void BrowserAccessChip::request()
{
    if (m_asking)
        return;
    // Set before the coroutine starts, because that runs at once up to its first suspension. Were
    // it to finish without suspending, a later setAsking(true) would leave the button disabled for
    // good.
    setAsking(true);
    // The returned task is dropped and the coroutine runs on by itself. It holds guarded pointers
    // and its own copy of the browser, so it can outlast the chip.
    runRequest(this, &m_browsers, m_browser);
}

// Every awaited task is a named local: see BrowserWatcher.cpp on the compiler's handling of
// temporaries across suspensions.
QCoro::Task<> BrowserAccessChip::runRequest(QPointer<BrowserAccessChip> chip,
                                            QPointer<BrowserWatcher> browsers, Browser browser)
{
    // A browser that is not running yet is asked for first: started before, its window
    // would come up over the question. A refusal then starts nothing.
    const bool askFirst = !browsers->isRunning(browser);
    bool goOn = true;
    if (askFirst) {
        const QCoro::Task<> ask = browsers->refreshAccess(browser, true);
        co_await ask;
        // The watcher may have been destroyed during the wait, so it is tested before use, and
        // goOn being true means it still exists below. Anything but a denial goes on to the
        // launch.
        goOn = browsers && browsers->access().value(browser.bundleId).kind != Access::Kind::denied;
    }
    if (goOn) {
        const QCoro::Task<bool> launch = browsers->launchIfNeeded(browser);
        const bool running = co_await launch;
        if (browsers && running) {
            // The flag lets one request put the question once. A browser that was not running was
            // asked above with true and is refreshed here with false; one already running skipped
            // that step, so this call passes true.
            const QCoro::Task<> refresh = browsers->refreshAccess(browser, !askFirst);
            co_await refresh;
            if (browsers)
                browsers->resumePolling();
        } else if (browsers) {
            // The launch failed: the entry becomes unavailable, which formFor shows as the request
            // button.
            browsers->setAccess(Access::unavailable(ReaderStatus::processNotRunning), browser);
        }
    }
    // Reached after a refusal or a failed launch too, so the button does not stay disabled. The
    // asking state is cleared before the signal, so a listener finds isAsking false, and the chip
    // is not used after it.
    if (chip) {
        chip->setAsking(false);
        Q_EMIT chip->requestFinished();
    }
}
