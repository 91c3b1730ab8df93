// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>

// Records every log message while it exists, as "category: text": those at error level and
// above apart, so tests can say exactly which lines were logged.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::record)) { active() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList errors;
    // Every message, of every level, in order.
    QStringList lines;

private:
    static LogCapture *&active()
    {
        static LogCapture *current = nullptr;
        return current;
    }
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (!active())
            return;
        const QString line = QString::fromUtf8(context.category) + QStringLiteral(": ") + text;
        active()->lines.append(line);
        if (type == QtCriticalMsg || type == QtFatalMsg)
            active()->errors.append(line);
    }

    QtMessageHandler m_previous;
};
