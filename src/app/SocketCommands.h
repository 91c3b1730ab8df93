// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class HushtoneService;

// The commands the socket takes where no session bus exists, the same the bus offers: "on",
// "off", "toggle", "pause MINUTES", "resume", "add-app ID", "add-site TEXT" and "status".
// The answer is "ok", "ok" and the properties as one JSON object for "status", or "error" and
// why.
QByteArray answerSocketCommand(HushtoneService &service, const QByteArray &command);
