// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QStringList>

class QCommandLineParser;

// Options answered before the application object exists, which needs a display: --help and
// --version, and the options that drive the running instance from a script.

// Whether one of the options is on the command line, alone or as --name=value.
bool isAskedFor(int argc, char *argv[], const QStringList &options);

// Gives the answer with what it needs and no more (a core application with the program's name,
// version and message catalogues, and a parser that knows every option, not yet run), then
// exits the process with the status the answer returns.
[[noreturn]] void answerEarly(int argc, char *argv[],
                              const std::function<int(QCommandLineParser &)> &answer);
