<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AccessibilityConsent</name>
    <message>
        <source>Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow Hushtone to read which website %1 shows?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone reads the address of the front tab through the desktop&apos;s accessibility support, so that listed websites can turn the screen gray. Allowing this turns accessibility support on for your whole session; assistive tools such as screen readers can then read applications too. A browser that is already running may have to be restarted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppChooserDialog</name>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add apps</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppTileView</name>
    <message>
        <source>Remove </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppVisibility</name>
    <message>
        <source>Taskbar + tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taskbar only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tray only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppsSection</name>
    <message>
        <source>02 — Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>＋ Add app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marked for fadowing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps that stay alive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No apps yet. Add the ones you want to fadow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No apps yet. Add the ones that should stay alive.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackgroundNotice</name>
    <message>
        <source>Hushtone keeps working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With no window open, Hushtone goes on switching the filter in the background. Start Hushtone again to open its window, or choose Quit there to stop it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone keeps switching the filter with no window open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching the grayscale filter as you work</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrowserAccessChip</name>
    <message>
        <source>Hushtone can read the address of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;s front tab.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> blocked · Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask again whether Hushtone may read </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone asks once whether it may read </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;s front tab. Opens </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> if it isn&apos;t running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorBanner</name>
    <message>
        <source>Open Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone can&apos;t save its settings: %1 could not be written (%2). The screen stays in colour until they can be saved; Hushtone tries again on the next change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Up GNOME Extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone can&apos;t see which application is in front on this desktop, so applications never turn the screen gray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On GNOME it needs its small GNOME Shell extension, which is not running. Set it up to let Hushtone follow the application in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its GNOME Shell extension is added: GNOME starts it after you log out and in once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone follows applications on GNOME, KDE Plasma, compositors such as Sway or Hyprland, and in X11 sessions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone couldn&apos;t switch the desktop&apos;s grayscale filter. Open Help for troubleshooting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone couldn&apos;t switch the desktop&apos;s grayscale filter: KWin&apos;s colour-blindness correction needs KWin to draw the screen with OpenGL, and this session has no OpenGL driver that works. Open Help for troubleshooting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone couldn&apos;t switch the desktop&apos;s grayscale filter: KDE Plasma has one from version 6.6 on, and this KWin is older. Open Help for troubleshooting.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FailureNotice</name>
    <message>
        <source>Hushtone couldn&apos;t switch the filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The screen stays as it is until a switch works again. Help shows what to check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilterCheck</name>
    <message>
        <source>%1 is missing: its settings are not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing: Plasma older than 6.6 has no grayscale filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing: this version of the desktop has none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can&apos;t run: KWin draws without OpenGL here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing: the graphics driver offers none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can&apos;t be used safely in this session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reinstall Gala, elementary&apos;s window manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install gsettings-desktop-schemas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to Plasma 6.6 or newer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a graphics driver with OpenGL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log out and back in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a driver with a colour matrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GNOME&apos;s colour effects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>elementary&apos;s monochrome filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KWin&apos;s colour-blindness correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hyprland&apos;s screen shader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the X server&apos;s colour matrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desktop&apos;s grayscale filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found here: %1 — ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No grayscale filter found on this desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Wayland compositor has no filter Hushtone can switch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None of the desktops whose filter Hushtone can switch runs here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in to GNOME, Plasma or Hyprland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Hushtone again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilterCheckView</name>
    <message>
        <source>Try it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turns the screen gray for two seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray for two seconds, then back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is switching the filter right now. Try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The filter didn&apos;t turn on. Help says what to check.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FooterView</name>
    <message>
        <source>Grayscale guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing blocked · nothing lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose where Hushtone appears: taskbar, tray, or both.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which grayscale filter Hushtone uses on this desktop.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GrayscaleGuideBody</name>
    <message>
        <source>Open Accessibility settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The filter
Hushtone will apply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone flips your desktop&apos;s own grayscale filter on and off — there is nothing to choose. It uses GNOME&apos;s colour effects, elementary&apos;s monochrome filter, KWin&apos;s colour-blindness correction, Hyprland&apos;s screen shader or the X server&apos;s colour matrix, whichever this desktop has.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GrayscaleGuideSheet</name>
    <message>
        <source>00 — Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Got it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The color drops out of everything that&apos;s trying to steal </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not blocked. Not hidden. Just less alive.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How Hushtone works</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In &quot;Fadow only listed apps&quot; mode, the screen turns gray while a listed app is in front. In the other mode it turns gray everywhere except your listed apps. Adding an app has no visible effect until you switch to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>01 — Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Accessibility settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>02 — Troubleshooting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing turns gray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A website I listed doesn&apos;t turn gray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The screen stayed gray after quitting Hushtone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which Linux desktops does Hushtone work on?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>03 — Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone turns your desktop&apos;s own grayscale filter on and off as you switch apps. It flips the same switch as the desktop&apos;s accessibility settings. Nothing to choose: Hushtone applies grayscale itself, and on GNOME and KDE it sets up what it needs to follow the app in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listed websites work the same way while they&apos;re open in the front tab of Chromium, Google Chrome, Brave, Microsoft Edge or Firefox. A website also covers its subdomains: youtube.com includes m.youtube.com.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone uses the first filter this desktop has: GNOME&apos;s colour effects, elementary&apos;s monochrome filter, KWin&apos;s colour-blindness correction (Plasma 6.6 or later), Hyprland&apos;s screen shader, or the X server&apos;s colour matrix. To read the front tab, turn on the accessibility switch in your desktop&apos;s accessibility settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that Hushtone is switched on, then bring a listed app to the front: Hushtone only reacts to app switches. If the screen stays in colour, check the red banner in Hushtone&apos;s window: it says when Hushtone can&apos;t see the app in front or can&apos;t switch the filter. On GNOME, the first start asks to install a small extension; on Wayland it runs after you log out and back in once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Websites in Hushtone&apos;s window, each browser found on this computer needs a checkmark. If it says blocked, click it and let Hushtone turn on the desktop&apos;s accessibility switch, then restart that browser once. Hushtone checks the front tab about once a second, so a new page can take a moment to change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why must I restart my browser once?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chromium, Google Chrome, Brave and Microsoft Edge read the accessibility switch only when they start. A browser that was already open when the switch went on shows no tabs to Hushtone until you quit it and open it again. After that one restart it keeps working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone says it couldn&apos;t switch the grayscale filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop offers none of the filters above, or refused the switch. Quit and reopen Hushtone. If the message comes back, write to us with the Hushtone version and your desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone turns the filter off when it quits and puts back what it changed the next time it starts. To leave the gray by hand: on GNOME run gsettings set org.gnome.desktop.a11y.applications screen-magnifier-enabled false; on elementary OS run gsettings set io.elementary.desktop.wm.accessibility enable-monochrome-filter false; on KDE Plasma turn off Colour Blindness Correction in KDE System Settings → Accessibility; on Hyprland run hyprctl keyword decoration:screen_shader &quot;[[EMPTY]]&quot;; on other X11 desktops start and quit Hushtone once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone follows the app in front on GNOME through its own small GNOME Shell extension, which it offers to install (on Wayland, GNOME runs a new extension after you log out and back in once), on KDE Plasma through a KWin script it loads itself, on Sway, Hyprland and other wlroots compositors, and on any X11 desktop such as Xfce, Cinnamon or MATE. The gray comes from the desktop&apos;s own filter: GNOME, elementary OS, KDE Plasma 6.6 or later, Hyprland, or the X server&apos;s colour correction. Where none of these exists, the main window says that Hushtone couldn&apos;t switch the filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still stuck? Write to us and include the Hushtone version and your desktop: &quot;Copy diagnostics&quot; puts both on the clipboard, with the filter and the browsers found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies the Hushtone version, your desktop, the filter and the browsers found to the clipboard, to paste into your message. Nothing is sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostics copied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Hushtone Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KGlobalAccelShortcuts</name>
    <message>
        <source>Turn Hushtone on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Hushtone for 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Onboarding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact Support…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause until tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcut…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeCard</name>
    <message>
        <source>Fadow mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fadow only listed apps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep listed apps alive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A short list of distractions. Everything else stays in color.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A short list of focus apps. Everything else fades to gray.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeRow</name>
    <message>
        <source>Fadow mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>01 — Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fadow only these apps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep these apps alive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listed apps fade to gray. Everything else keeps its color.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listed apps stay in color. Everything else fades to gray.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>← back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>start →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The color drops out of everything that&apos;s trying to steal </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing blocked · nothing lost · less addictive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>02 — Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>03 — Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How should the
world look to you?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>← in your list · not in your list →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>04 — Pick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a few is enough · change anytime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>＋ Add app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marked for fadowing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps that stay alive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing added yet — that&apos;s fine. You can do this later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>start hushtone at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PausedUntilText</name>
    <message>
        <source>until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until tomorrow, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortalAutostart</name>
    <message>
        <source>Hushtone switches the grayscale filter while you work.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortalGlobalShortcuts</name>
    <message>
        <source>Turn Hushtone on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Hushtone for 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMenu</name>
    <message>
        <source>Start at Login</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SectionHeader</name>
    <message numerus="yes">
        <source>%n sites</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ShellExtensionConsent</name>
    <message>
        <source>Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Hushtone&apos;s helper to GNOME Shell?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GNOME does not tell other programs which application is in front. Hushtone brings a small GNOME Shell extension that tells Hushtone just that, and nothing else: no window contents, no titles, nothing you type. It is installed for your account only, and you can turn it off at any time in GNOME&apos;s Extensions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Wayland, GNOME starts a newly added extension only after you log out and in once. Until then Hushtone cannot tell which application is in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone can&apos;t follow applications on GNOME Shell %1 yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone learns which application is in front from a small GNOME Shell extension of its own, and this version of GNOME Shell is newer than any the extension was made for. GNOME Shell does not start such an extension, so until Hushtone is updated it cannot tell which application is in front, and the screen does not turn gray or back to colour as you switch between applications. Websites in supported browsers are not affected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutDialog</name>
    <message>
        <source>Turn Hushtone on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop gives Hushtone no way to take keys of its own. Bind these commands to keys in your desktop&apos;s keyboard settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the keys to use in every application. They need Ctrl, Alt or the Super key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop binds these keys in a window of its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can&apos;t be used: choose keys with Ctrl, Alt or the Super key that no other program uses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Keys…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No keys yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking your desktop how it takes keyboard shortcuts…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayItem</name>
    <message>
        <source>Hushtone: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Open Hushtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Hushtone Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Hushtone On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On — gray now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On — in colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t switch the filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause until tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateDialogDriver</name>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone %1 is the newest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed could not be loaded or read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone %1 is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose this message to see what is new.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of Hushtone is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone %1 is out; you have %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebsiteChipView</name>
    <message>
        <source>Remove </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebsitesSection</name>
    <message>
        <source>03 — Websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>＋ Add site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browsers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sites to fadow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sites that stay alive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone reads the address of the front tab in %1 to match these sites. Addresses never leave your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chromium-family browsers and Firefox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website to add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Takes the colour out of the screen while distracting applications or websites are in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start without opening the window (once the first-run flow is done); the tray, a second launch or the desktop opens it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log out and back in to finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GNOME starts Hushtone&apos;s extension at your next login. Until then Hushtone can&apos;t tell which app is in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn the running Hushtone on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn the running Hushtone off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn the running Hushtone on or off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the screen in colour for the given number of minutes (1 to 10080); Hushtone then carries on by itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MINUTES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End a pause now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Say whether the running Hushtone is on, until when it is paused, its mode and what is in front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --status: answer in JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add an application (the name of its desktop entry without .desktop) to the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a website to the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is %1; the screen is %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frontmost application: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frontmost website: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hushtone is not running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--pause takes a number of minutes, such as --pause 15.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give one of --on, --off, --toggle, --pause, --resume, --status, --add-app and --add-site.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit status of the options that drive the running Hushtone: 0 done, 1 refused, 2 a wrong option, 3 Hushtone is not running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
