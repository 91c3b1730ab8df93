// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/SystemLog.h"

#include "BuildConfig.h"

#include <cstdio>
#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <syslog.h>

namespace {

// Qt hands its log messages to writeMessage once installSystemLog has opened the syslog connection
// and installed it as the handler. Each message becomes one line on stderr and one syslog entry,
// with the Qt type turned into a level word for the first and a priority for the second. Qt's
// critical maps to LOG_ERR and only fatal to LOG_CRIT.
int syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LOG_DEBUG;
    case QtInfoMsg:
        return LOG_INFO;
    case QtWarningMsg:
        return LOG_WARNING;
    case QtCriticalMsg:
        return LOG_ERR;
    case QtFatalMsg:
        return LOG_CRIT;
    }
    return LOG_INFO;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

void writeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = message.toUtf8();
    const char *category = context.category ? context.category : "default";
    std::fprintf(stderr, "%s [%s] %s: %s\n", BuildConfig::appId, category, levelName(type),
                 text.constData());
    std::fflush(stderr);
    // The text goes as an argument, never as the format, so a '%' in it stays text.
    syslog(syslogPriority(type), "[%s] %s", category, text.constData());
}

} // namespace

void installSystemLog()
{
    // syslog keeps this pointer, not a copy, so the id must outlive all logging.
    openlog(BuildConfig::appId, LOG_PID, LOG_USER);
    qInstallMessageHandler(writeMessage);
}
