// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into KWin by Hushtone: tells it which window is active, once now and on every
// change, so it can follow the application in front where the display server cannot be
// asked. Hushtone fills in where to call before loading it.
(function () {
    const service = "@SERVICE@";
    const path = "@PATH@";
    const iface = "@INTERFACE@";
    const method = "@METHOD@";

    // KWin drops undefined arguments from a call, which would change its signature.
    function text(value) {
        return value === undefined || value === null ? "" : String(value);
    }

    function report(window) {
        if (!window) {
            callDBus(service, path, iface, method, "", "", "", 0);
            return;
        }
        callDBus(service, path, iface, method, text(window.desktopFileName),
                 text(window.resourceClass), text(window.resourceName),
                 (Number(window.pid) || 0) | 0);
    }

    // KWin 6 speaks of windows, KWin 5 of clients.
    const activated = workspace.windowActivated || workspace.clientActivated;
    activated.connect(report);
    report(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
})();
