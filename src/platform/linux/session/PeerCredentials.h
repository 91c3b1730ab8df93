// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// True when the process at the other end of the connected local socket runs as this user.
bool isSameUser(qintptr socketDescriptor);
