import QtQuick

// What a gateway page of the tests is given in place of the program's own: a
// scripted portal account, a recording console view, a settings store and
// the local web sessions.
QtObject {
    property QtObject account: QtObject {
        property bool isSignedIntoQpn: false
        property var installations: []
        property var created: []
        readonly property string qpnWebHost: "https://portal.test"
        property bool portalGateway: false
        signal createInstallationSucceeded(string idSite)
        signal createInstallationFailed(string error)
        signal createInstallationAccessRequested(string message)
        function qpnWebUrl(path, allowBeta) {
            return qpnWebHost + path + (path.indexOf("?") === -1 ? "?" : "&") + "beta=" + allowBeta
        }
        function getIdSiteForPortalId(id) {
            for (const r of installations) {
                if (r.identifier === id)
                    return String(r.idSite)
            }
            return ""
        }
        function isQpnDevice(uid) { return portalGateway }
        function isMqttEnabled(uid) { return true }
        function isOnline(uid) { return true }
        function getInstallationId(uid) { return portalGateway ? "4711" : "" }
        function getInstallationAvatarPath(uid) { return "" }
        function createInstallation(portalId, name) { created = created.concat([[portalId, name]]) }
        function qpnSignIn() {}
        function qpnSignUp() {}
    }

    property QtObject consoleView: QtObject {
        property var calls: []
        property bool isOpen: false
        property bool fullScreen: false
        signal localConsoleFailed(string nqHost)
        function openLocal(connection, nqHost, orlinId) { calls = calls.concat([["local", connection, nqHost, orlinId]]) }
        function openQpnLocal(connection, fallback) { calls = calls.concat([["qpn", connection, fallback]]) }
        function prewarm(connection, qpn) {}
        function releaseWarm() {}
    }

    property QtObject settingsStore: QtObject {
        property int lastQpnTab: 0
        property var stored: ({})
        function value(key, fallback) { return stored[key] === undefined ? fallback : stored[key] }
        function setValue(key, v) { const s = Object.assign({}, stored); s[key] = v; stored = s }
        function sync() {}
    }

    property QtObject sessions: QtObject {
        property var posted: []
        signal requestPassword()
        function webHost(host, https) { return host === "10.0.0.9" ? host + ":8443" : host }
        function postPassword(password) { posted = posted.concat([password]) }
    }
}
