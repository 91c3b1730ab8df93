// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class DesktopNotifications;
struct ViewContext;

// Tells the user through the desktop's notifications that switching the filter failed while
// no Hushtone window shows the failure banner: once per run of failures, with a button that
// opens Help. GUI thread only.
class FailureNotice final : public QObject {
    Q_OBJECT

public:
    FailureNotice(ViewContext &context, DesktopNotifications &notifications,
                  QObject *parent = nullptr);

    // Whether one of the program's own windows is on screen now.
    static bool anyWindowShown();

private:
    void follow();

    ViewContext &m_context;
    DesktopNotifications &m_notifications;
    bool m_failing = false;
};
