#pragma once

class Workspace;

// The support mailbox, a setting of the build.
const char *supportAddress();
// Composes a support e-mail in the user's mail program.
void contactSupport(Workspace &workspace);
