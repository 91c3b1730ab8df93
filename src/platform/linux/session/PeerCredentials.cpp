// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

// Asks the kernel for the peer's user id and compares it with this process's; a failed query
// counts as another user.
bool isSameUser(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}
