// SPDX-License-Identifier: GPL-3.0-or-later
// Loads Hushtone's GNOME Shell extension (the script form of GNOME Shell 40-44) outside the
// shell with Debian's gjs: the shell's window tracker and display are stand-ins, and the
// extension exports on a private bus that admits other users. Checks that the method
// answers this user only (another user, connecting for real as "nobody", is refused), that
// the signal follows focus changes once each, and that disabling unexports the object.
// Usage: gjs extension-contract.js <extension.js>
'use strict';

const {Gio, GLib} = imports.gi;
const System = imports.system;

const OBJECT_PATH = '/app/hushtone/Hushtone/FocusedApplication';
const INTERFACE = 'app.hushtone.Hushtone.FocusedApplication';
let failures = 0;

function check(condition, what) {
    print(`${condition ? 'PASS' : 'FAIL'}: ${what}`);
    if (!condition)
        failures++;
}

class Emitter {
    constructor() {
        this._handlers = new Map();
        this._next = 1;
    }

    connect(name, callback) {
        this._handlers.set(this._next, {name, callback});
        return this._next++;
    }

    disconnect(id) {
        this._handlers.delete(id);
    }

    emit(name) {
        for (const {name: wanted, callback} of [...this._handlers.values()]) {
            if (wanted === name)
                callback();
        }
    }

    get handlerCount() {
        return this._handlers.size;
    }
}

function window(appId, pid) {
    const app = {get_id: () => appId, is_window_backed: () => appId === ''};
    return {app, get_pid: () => pid};
}

// A bus of its own that lets any user connect, so that another user's call reaches the
// extension and the extension's own check decides.
const folder = GLib.dir_make_tmp('hushtone-contract-XXXXXX');
Gio.File.new_for_path(folder).set_attribute_uint32('unix::mode', 0o755,
    Gio.FileQueryInfoFlags.NONE, null);
const config = `${folder}/bus.conf`;
GLib.file_set_contents(config, `<busconfig><type>session</type>
  <listen>unix:path=${folder}/bus</listen><auth>EXTERNAL</auth>
  <policy context="default"><allow user="*"/><allow own="*"/>
  <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/></policy>
</busconfig>`);
const daemon = Gio.Subprocess.new(['dbus-daemon', '--nofork', `--config-file=${config}`,
    '--print-address=1'], Gio.SubprocessFlags.STDOUT_PIPE);
const address = new Gio.DataInputStream({base_stream: daemon.get_stdout_pipe()})
    .read_line_utf8(null)[0];
const bus = Gio.DBusConnection.new_for_address_sync(address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
    Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);

const display = new Emitter();
display.focus_window = null;
const tracker = new Emitter();
tracker.get_window_app = focused => focused.app;
const stubbedGi = {
    Gio: new Proxy(Gio, {get: (target, name) => name === 'DBus' ? {session: bus} : target[name]}),
    GLib,
    Shell: {WindowTracker: {get_default: () => tracker}},
};
const source = new TextDecoder().decode(GLib.file_get_contents(ARGV[0])[1]);
const init = new Function('imports', 'global', 'logError', `${source}\nreturn init;`)(
    {gi: stubbedGi}, {display}, logError);

const announced = [];
bus.signal_subscribe(null, INTERFACE, 'FocusedApplicationChanged', OBJECT_PATH, null,
    Gio.DBusSignalFlags.NONE, (_c, _s, _p, _i, _n, parameters) => {
        announced.push(parameters.deepUnpack());
    });

function spin(until) {
    const deadline = GLib.get_monotonic_time() + 5000000;
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
    return until();
}

function ask() {
    let answer = null;
    bus.call(bus.get_unique_name(), OBJECT_PATH, INTERFACE, 'GetFocusedApplication', null,
        null, Gio.DBusCallFlags.NONE, 1000, null, (connection, result) => {
            try {
                answer = connection.call_finish(result).deepUnpack();
            } catch (e) {
                answer = e.message;
            }
        });
    spin(() => answer !== null);
    return answer;
}

function askAsNobody() {
    const call = Gio.Subprocess.new(['setpriv', '--reuid=65534', '--regid=65534',
        '--clear-groups', 'gdbus', 'call', '--address', address, '--dest',
        bus.get_unique_name(), '--object-path', OBJECT_PATH, '--method',
        `${INTERFACE}.GetFocusedApplication`],
    Gio.SubprocessFlags.STDOUT_PIPE | Gio.SubprocessFlags.STDERR_PIPE);
    let output = null;
    call.communicate_utf8_async(null, null, (process, result) => {
        const [, stdout, stderr] = process.communicate_utf8_finish(result);
        output = stdout + stderr;
    });
    spin(() => output !== null);
    return output;
}

const extension = init();
display.focus_window = window('org.example.Alpha.desktop', 41);
extension.enable();
check(spin(() => announced.length === 1) &&
    announced[0].join() === 'org.example.Alpha.desktop,41', 'enabling announces the focus');

check(ask().join() === 'org.example.Alpha.desktop,41', 'this user is answered');
// Taking another user's identity needs root; elsewhere this one check is skipped.
if (new Gio.Credentials().get_unix_user() === 0) {
    const refused = askAsNobody();
    check(refused.includes('org.freedesktop.DBus.Error.AccessDenied') &&
        !refused.includes('Alpha'), `another user is refused (${refused.trim()})`);
} else {
    print('SKIP: another user is refused (needs root to call as "nobody")');
}

display.focus_window = window('org.example.Beta.desktop', 42);
display.emit('notify::focus-window');
tracker.emit('notify::focus-app');
display.focus_window = window('', 43);
display.emit('notify::focus-window');
display.focus_window = null;
display.emit('notify::focus-window');
check(spin(() => announced.length === 4), 'each change is announced once');
check(announced.slice(1).map(a => a.join()).join(';') ===
    'org.example.Beta.desktop,42;,43;,0',
'a window-backed application is named by its process only; no window is nothing');

extension.disable();
check(spin(() => announced.length === 5) && announced[4].join() === ',0',
    'disabling announces that nothing is known');
check(display.handlerCount === 0 && tracker.handlerCount === 0, 'disabling disconnects');
check(String(ask()).includes('UnknownMethod') || String(ask()).includes('No such'),
    'disabling unexports the object');

daemon.force_exit();
daemon.wait(null);
GLib.unlink(config);
GLib.unlink(`${folder}/bus`);
GLib.rmdir(folder);
System.exit(failures === 0 ? 0 : 1);
