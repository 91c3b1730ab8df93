// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AppSettings.h"
#include "support/PrivateSession.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The real program started by a test in the private session of run-in-session.sh, as a
// desktop's launcher starts it, round after round.

// How many rounds a fault loop runs: a few in CI, HUSHTONE_FAULT_ITERATIONS when set by hand.
inline int faultIterations(int inCi)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("HUSHTONE_FAULT_ITERATIONS", &ok);
    return ok && asked > 0 ? asked : inCi;
}

// Gray everywhere while enabled: the except-in mode with nothing listed, onboarding done.
inline void writeGraySettings(const QString &iniPath, bool enabled)
{
    AppSettings settings(std::make_unique<DefaultsStore>(iniPath));
    settings.setHasCompletedOnboarding(true);
    settings.setMode(FilterMode::filterExceptIn);
    settings.setAppBundleIds({});
    settings.setIsEnabled(enabled);
}

// The session's environment on the private X server, as on a desktop: the program's windows
// are what shows it started.
inline QProcessEnvironment onThePrivateDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// Starts the program with its output passed through to the test's, so a failing round shows
// what the program said.
inline void startProgram(QProcess &program, const QString &binary,
                         const QProcessEnvironment &environment = onThePrivateDisplay())
{
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binary, QStringList());
}
