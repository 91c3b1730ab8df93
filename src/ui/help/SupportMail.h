// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <QUrl>

class Workspace;

// The "mailto:" link of a new support message to the address, with the subject filled in;
// none when no link can be made from the address.
std::optional<QUrl> supportMailLink(const QString &address);

// Hands a new support message to the desktop's mail handler; does nothing when the build's
// support address makes no link or no handler takes it.
void composeSupportMail(Workspace &workspace);
