// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class LoginStart;
class QAction;
class QMenu;

// Adds the checkable "Start at Login" command. Its mark is read from the desktop each time
// the menu opens, so an entry removed elsewhere shows as off.
QAction *addStartAtLoginAction(QMenu &menu, LoginStart &loginStart);
