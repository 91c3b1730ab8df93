#pragma once

class AppSettings;
class QMenuBar;
class Updater;
class WindowSet;
class Workspace;

// The application menu ("Check for Updates…", Quit) and the Help menu of the main window.
void installAppMenus(QMenuBar &menuBar, AppSettings &settings, WindowSet &windows,
                     Workspace &workspace, Updater &updater);
