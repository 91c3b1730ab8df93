// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/Browser.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class BrowserWatcher;
class FadowButton;
class QHBoxLayout;
class StyledText;

// Whether Hushtone may read one browser's front tab: a tick and the name once it may, and
// otherwise a button that asks the user (starting the browser in the background first when
// it is not running). Follows the watcher's access entry for the browser.
class BrowserAccessChip : public QWidget {
    Q_OBJECT

public:
    enum class Form { status, blocked, request };

    BrowserAccessChip(Browser browser, BrowserWatcher &browsers, QWidget *parent = nullptr);

    const Browser &browser() const { return m_browser; }
    Form form() const { return m_form; }
    // A request started from this chip is in progress.
    bool isAsking() const { return m_asking; }
    // The button of the blocked or the request form; null in the status form.
    FadowButton *button() const;
    QString statusText() const;

Q_SIGNALS:
    // A request started from this chip has ended, whatever its outcome.
    void requestFinished();

private:
    static QCoro::Task<> runRequest(QPointer<BrowserAccessChip> chip,
                                    QPointer<BrowserWatcher> browsers, Browser browser);
    void request();
    void setAsking(bool value);
    void follow();
    void showForm(Form form);

    Browser m_browser;
    BrowserWatcher &m_browsers;
    Form m_form = Form::request;
    bool m_asking = false;
    QHBoxLayout *m_row;
    QWidget *m_status = nullptr;
    StyledText *m_statusName = nullptr;
    FadowButton *m_blockedButton = nullptr;
    FadowButton *m_requestButton = nullptr;
};
