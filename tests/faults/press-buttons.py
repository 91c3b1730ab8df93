#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Presses buttons of a running application through the accessibility bus, as a screen reader
# user does: each named button in turn, once it shows, by its first action.
# Usage: press-buttons.py <process id> <seconds to wait for each> <button name>...
# with tests/support on PYTHONPATH
import sys
import time

from atspi_application import Atspi, application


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
