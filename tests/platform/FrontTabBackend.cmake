# SPDX-License-Identifier: GPL-3.0-or-later
# The accessibility-bus reader against Debian's Chromium and Firefox ESR in a private session.
hushtone_add_test(tst_atspireader THREADS SESSION
    SOURCES tst_atspireader.cpp
    LIBS hushtone_platform_linux hushtone_browser_session Hushtone::Atspi)
# Real browsers are slow to start on a busy machine: nothing else runs beside them. A wait for
# a browser that fails takes QtTest three times its minute (it waits twice as long again to say
# whether more time would have helped), so the limit leaves room for that report to be written.
set_tests_properties(tst_atspireader PROPERTIES TIMEOUT 420 RUN_SERIAL TRUE)
# The reader's own connection to the accessibility bus, against a stand-in on a private bus.
hushtone_add_test(tst_atspicallconnection THREADS SESSION
    SOURCES tst_atspicallconnection.cpp
    LIBS hushtone_platform_linux Hushtone::DBus1)
# The remembered accessibility switch against a stand-in for the session's accessibility service.
hushtone_add_test(tst_accessibilityswitchstate THREADS SESSION
    SOURCES tst_accessibilityswitchstate.cpp
    LIBS hushtone_platform_linux Qt6::DBus)
