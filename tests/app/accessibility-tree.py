#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads one application's accessibility tree from the accessibility bus, as a screen reader
# does, and prints every object that is showing, one a line: its depth, role, name and the
# names of its actions, separated by tabs.
# Usage: accessibility-tree.py <process id> <seconds to wait for the application>
# with tests/support on PYTHONPATH
import sys
import time

from atspi_application import Atspi, application


def actions(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def walk(node, depth, lines):
    if depth > 0 and not node.get_state_set().contains(Atspi.StateType.SHOWING):
        return
    lines.append("\t".join([str(depth), node.get_role_name(), node.get_name() or "",
                            ",".join(actions(node))]))
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            walk(child, depth + 1, lines)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2])
    while True:
        app = application(pid)
        # The application registers first and shows its windows after.
        if app is not None and app.get_child_count() > 0:
            break
        if time.monotonic() > deadline:
            print("the application did not appear on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.2)
    lines = []
    walk(app, 0, lines)
    print("\n".join(lines))
    return 0


sys.exit(main())
