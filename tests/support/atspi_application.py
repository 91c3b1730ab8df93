# SPDX-License-Identifier: GPL-3.0-or-later
# The AT-SPI client library as the test tools use it, and the lookup of one application on the
# accessibility bus by its process id. The tests find this module through PYTHONPATH.
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402,F401


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(index)
        if candidate is not None and candidate.get_process_id() == pid:
            return candidate
    return None
