# SPDX-License-Identifier: GPL-3.0-or-later
# The accessibility-bus reader against Debian's Chromium and Firefox ESR in a private session.
hushtone_add_test(tst_atspireader THREADS SESSION
    SOURCES tst_atspireader.cpp
    LIBS hushtone_platform_linux hushtone_browser_session Hushtone::Atspi)
# Real browsers are slow to start on a busy machine: nothing else runs beside them.
set_tests_properties(tst_atspireader PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
