# The main window's content: tiles, chooser, sections and the whole view.
hushtone_add_test(tst_mainapps
    SOURCES tst_mainapps.cpp tst_mainfixture.h
    LIBS hushtone_ui_main)
