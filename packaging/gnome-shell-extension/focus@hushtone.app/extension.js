/* exported init */
// Tells Hushtone, over the session bus, which application is in front: its desktop-entry id
// as GNOME Shell's window tracker knows it and the process of its focused window. Nothing
// else about the session is exposed.
'use strict';

const {Gio, GLib, Shell} = imports.gi;

const OBJECT_PATH = '/app/hushtone/Hushtone/FocusedApplication';
const INTERFACE = `<node>
  <interface name="app.hushtone.Hushtone.FocusedApplication">
    <method name="GetFocusedApplication">
      <arg type="s" name="appId" direction="out"/>
      <arg type="u" name="pid" direction="out"/>
    </method>
    <signal name="FocusedApplicationChanged">
      <arg type="s" name="appId"/>
      <arg type="u" name="pid"/>
    </signal>
  </interface>
</node>`;
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';
const UID_QUERY_TIMEOUT_MS = 1000;

class FocusedApplicationExport {
    constructor() {
        this._tracker = Shell.WindowTracker.get_default();
        this._ownUid = new Gio.Credentials().get_unix_user();
        this._announced = null;
        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);
        this._focusWindowHandler = global.display.connect('notify::focus-window',
            () => this._announce());
        // The tracker may learn a window's application only after the window took focus.
        this._focusAppHandler = this._tracker.connect('notify::focus-app',
            () => this._announce());
        // Listeners that saw the extension go (the shell disables it while the screen is
        // locked) learn at once that it is back.
        this._announce();
    }

    destroy() {
        global.display.disconnect(this._focusWindowHandler);
        this._tracker.disconnect(this._focusAppHandler);
        // Once gone, nothing this extension said holds any more.
        this._emit(['', 0]);
        this._dbus.unexport();
        this._dbus = null;
    }

    // An application the tracker only knows by its window has no desktop entry to name.
    _focused() {
        const window = global.display.focus_window;
        if (!window)
            return ['', 0];
        const app = this._tracker.get_window_app(window);
        const appId = app && !app.is_window_backed() ? app.get_id() : '';
        return [appId, Math.max(window.get_pid(), 0)];
    }

    _announce() {
        const focused = this._focused();
        if (this._announced && focused[0] === this._announced[0] &&
            focused[1] === this._announced[1])
            return;
        this._announced = focused;
        this._emit(focused);
    }

    _emit(focused) {
        this._dbus.emit_signal('FocusedApplicationChanged', new GLib.Variant('(su)', focused));
    }

    // The session bus may admit other users; the focused application is this user's business.
    GetFocusedApplicationAsync(_parameters, invocation) {
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixUser',
            new GLib.Variant('(s)', [invocation.get_sender()]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, UID_QUERY_TIMEOUT_MS, null, (bus, result) => {
                let callerUid = -1;
                try {
                    [callerUid] = bus.call_finish(result).deepUnpack();
                } catch (e) {
                    logError(e, 'Hushtone Focus: cannot tell who asks for the focused application');
                }
                if (callerUid !== this._ownUid) {
                    invocation.return_dbus_error(ACCESS_DENIED,
                        'Only the user of this session may ask for the focused application');
                    return;
                }
                invocation.return_value(new GLib.Variant('(su)', this._focused()));
            });
    }
}

class HushtoneFocusExtension {
    enable() {
        this._export = new FocusedApplicationExport();
    }

    disable() {
        this._export.destroy();
        this._export = null;
    }
}

function init() {
    return new HushtoneFocusExtension();
}
