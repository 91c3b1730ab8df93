// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCommandLineParser;

// The options the program understands.
void describeOptions(QCommandLineParser &options);

// Answers --help or --version and exits the process when one of them is given; returns
// otherwise. Runs before the application object, which needs a display: both answer from a
// terminal without one.
void answerInformationOptions(int argc, char *argv[]);
