#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Listens on the accessibility bus, as a screen reader does, for one application's changes of
# an object's name, and prints each one a line: the object's role and its new name, separated
# by a tab. Prints "listening" once the listener is registered, and ends after the given time
# unless it is ended before.
# Usage: accessibility-events.py <process id> <seconds to listen at most>
# with tests/support on PYTHONPATH
import sys

from atspi_application import Atspi
from gi.repository import GLib


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2])

    def heard(event):
        source = event.source
        try:
            if source is None or source.get_process_id() != pid:
                return
            print(source.get_role_name() + "\t" + (source.get_name() or ""), flush=True)
        except GLib.Error:
            # The object went before it could be asked about; a screen reader skips it too.
            pass

    listener = Atspi.EventListener.new(heard)
    listener.register("object:property-change:accessible-name")
    print("listening", flush=True)

    def stop():
        Atspi.event_quit()
        return False

    GLib.timeout_add(int(seconds * 1000), stop)
    Atspi.event_main()
    return 0


sys.exit(main())
