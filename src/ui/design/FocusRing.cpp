// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FocusRing.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/Palette.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The ring itself: a sibling drawn over its control, letting every click through.
class RingFrame final : public QWidget {
public:
    RingFrame(QWidget *target, QWidget *parent) : QWidget(parent), m_target(target)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves the control beneath visible, as only the ring's stroke is painted.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The frame belongs to the control's parent and can outlive the control, which turns this
        // pointer null.
        if (!m_target)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(paletteColor(PaletteRole::accent, colorSchemeOf(m_target)), FocusRing::width);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QVariant wanted = m_target->property("focusRingRadius");
        // The ring runs outside the control, so its corners are rounder by the gap: 8 becomes 10.
        const qreal radius =
            (wanted.isValid() ? wanted.toReal() : FocusRing::defaultRadius) + FocusRing::gap;
        // A stroke is centred on its path; moved in by 1, the 2 wide line stays within the frame.
        const qreal half = FocusRing::width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }

private:
    QPointer<QWidget> m_target;
};

bool showsRing(Qt::FocusReason reason)
{
    return reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// Installed on the application, the filter sees the events of all its widgets, so no control has
// to register.
FocusRing::FocusRing(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

FocusRing &FocusRing::instance()
{
    // The ring is owned by the application and goes with it; the guarded pointer then turns null,
    // and a later call makes a new one.
    static QPointer<FocusRing> ring;
    if (!ring)
        ring = new FocusRing(qApp);
    return *ring;
}

QWidget *FocusRing::ringedWidget() const
{
    // A target can be set without a frame, when it is a window or has opted out, so the frame
    // decides.
    return m_frame && m_frame->isVisible() ? m_target.data() : nullptr;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Coming back to the window keeps what the ring was doing.
            if (reason == Qt::ActiveWindowFocusReason && widget == m_target && m_frame)
                break;
            ring(showsRing(reason) ? widget : nullptr);
        }
        break;
    case QEvent::FocusOut:
        // Focus lost because the window went inactive keeps the ring, ready for the return handled
        // under FocusIn.
        if (watched == m_target &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            ring(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (watched == m_target)
            place();
        break;
    case QEvent::ParentChange:
        // The frame must be a sibling of the control, so a new parent needs a new frame.
        if (watched == m_target)
            ring(m_target);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::ring(QWidget *widget)
{
    // The guarded pointer is null if the parent has already deleted the frame, which makes this
    // harmless.
    delete m_frame;
    m_target = widget;
    // The frame needs a parent to share with the control, which a window does not offer.
    if (!widget || widget->isWindow() || !widget->parentWidget())
        return;
    if (const QVariant shows = widget->property("showsFocusRing");
        shows.isValid() && !shows.toBool())
        return;
    m_frame = new RingFrame(widget, widget->parentWidget());
    place();
}

void FocusRing::place()
{
    if (!m_frame || !m_target)
        return;
    if (!m_target->isVisible()) {
        m_frame->hide();
        return;
    }
    // 2 of gap and 2 of line: a control of 100 by 30 at (10, 10) gets a frame of 108 by 38 at (6,
    // 6).
    const int outset = gap + int(width);
    m_frame->setGeometry(m_target->geometry().adjusted(-outset, -outset, outset, outset));
    m_frame->show();
    // The resulting ZOrderChange goes to the frame, not to the target, so the filter does not call
    // this again.
    m_frame->raise();
    m_frame->update();
}
