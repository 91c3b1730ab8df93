#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Presses buttons of a running application through the accessibility bus, as a screen reader
# user does: each named button in turn, once it shows, by its first action.
# Usage: press-buttons.py <process id> <seconds to wait for each> <button name>...
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(index)
        if candidate is not None and candidate.get_process_id() == pid:
            return candidate
    return None


def showing_button(node, name):
    if node.get_name() == name and node.get_action_iface() is not None:
        return node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is None or not child.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        found = showing_button(child, name)
        if found is not None:
            return found
    return None


def main():
    pid = int(sys.argv[1])
    wait = float(sys.argv[2])
    for name in sys.argv[3:]:
        deadline = time.monotonic() + wait
        while True:
            app = application(pid)
            button = showing_button(app, name) if app is not None else None
            if button is not None:
                button.get_action_iface().do_action(0)
                break
            if time.monotonic() > deadline:
                print("no button named %r showed" % name, file=sys.stderr)
                return 1
            time.sleep(0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
