/* exported init */
// Test-only: moves focus on request inside a private GNOME Shell, as a user clicking a window
// would, and tells when the shell's focus changed (CLOCK_MONOTONIC, microseconds), so tests
// and harnesses can drive and time the focus reports.
'use strict';

const {Gio, GLib} = imports.gi;
const Main = imports.ui.main;

const INTERFACE = `<node>
  <interface name="app.hushtone.Test.ShellDriver">
    <method name="WindowTitles">
      <arg type="as" name="titles" direction="out"/>
    </method>
    <method name="FocusedPid">
      <arg type="x" name="pid" direction="out"/>
    </method>
    <method name="Activate">
      <arg type="s" name="title" direction="in"/>
      <arg type="x" name="focusChangedUs" direction="out"/>
    </method>
    <method name="UnsetFocus">
      <arg type="x" name="focusChangedUs" direction="out"/>
    </method>
    <method name="Quit"/>
  </interface>
</node>`;

class ShellDriver {
    constructor() {
        this._focusChangedUs = 0;
        this._handler = global.display.connect('notify::focus-window', () => {
            this._focusChangedUs = GLib.get_monotonic_time();
        });
        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._dbus.export(Gio.DBus.session, '/app/hushtone/Test/ShellDriver');
    }

    destroy() {
        global.display.disconnect(this._handler);
        this._dbus.unexport();
    }

    // Only windows the shell has shown: it focuses a new window when it first shows it.
    _windows() {
        return global.get_window_actors().filter(actor => actor.visible)
            .map(actor => actor.meta_window);
    }

    WindowTitles() {
        return this._windows().map(window => window.get_title() || '');
    }

    FocusedPid() {
        const window = global.display.focus_window;
        return window ? window.get_pid() : 0;
    }

    Activate(title) {
        const window = this._windows().find(candidate => candidate.get_title() === title);
        if (!window)
            throw new Error(`No window titled ${title}`);
        this._focusChangedUs = 0;
        Main.activateWindow(window);
        return this._focusChangedUs;
    }

    UnsetFocus() {
        this._focusChangedUs = 0;
        global.display.unset_input_focus(global.get_current_time());
        return this._focusChangedUs;
    }

    // A clean exit: the shell's own SIGTERM handling crashes in a headless session.
    Quit() {
        GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            global.context.terminate();
            return GLib.SOURCE_REMOVE;
        });
    }
}

class DriverExtension {
    enable() {
        this._driver = new ShellDriver();
    }

    disable() {
        this._driver.destroy();
        this._driver = null;
    }
}

function init() {
    return new DriverExtension();
}
