import QtQml
import qml

// The EV charging station with firmware up to v1.25: only the items such
// firmware answers. v1.24 stops answering once too many registers have been
// asked for, and asking again does not help. It probes the station's web
// service itself, for the firmware upload over Wi-Fi.
ZUdiItemsEVCSCore {
    id: root

    property bool httpServiceCanBeReached: false
    readonly property var networkstatus: network.status.value
    readonly property string evcsIp: networkstatus && networkstatus[7] !== undefined && networkstatus[7] !== null
                                     ? String(networkstatus[7]) : ""
    readonly property bool showUnreachableHttpServiceDialog: !httpServiceCanBeReached && !isMqttConnection

    // The port the station's web service listens on (a test serves it elsewhere).
    property int httpPort: 80
    // Below the probe's interval, so that probes never pile up.
    property int probeTimeoutMs: 2500
    property var _probe: null

    // Only a dotted-quad literal from the station becomes the host: the
    // station's text never names a host, port or path of its own.
    function _isIpv4(text) {
        var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(text)
        if (!m)
            return false
        for (var i = 1; i <= 4; ++i) {
            if (Number(m[i]) > 255)
                return false
        }
        return true
    }

    function _abortProbe() {
        probeTimeout.stop()
        if (_probe) {
            var old = _probe
            _probe = null
            old.onreadystatechange = null
            old.abort()
        }
    }

    function _reachable(text) {
        var reply
        try {
            reply = JSON.parse(text)
        } catch (e) {
            return false
        }
        if (reply === null || typeof reply !== "object")
            return false
        var pid = parseInt(String(reply.pid), 16)
        if (pid >= 0xC023 && pid <= 0xC027)
            return true
        return reply.sn !== undefined && reply.sn !== null && String(reply.sn) !== ""
    }

    // A reply must not reach a set that is gone.
    Component.onDestruction: _abortProbe()

    function checkHttpConnection(ip) {
        httpServiceCanBeReached = false
        _abortProbe()
        if (ip === undefined || ip === null || !_isIpv4(String(ip)))
            return
        var xhr = new XMLHttpRequest()
        _probe = xhr
        xhr.onreadystatechange = function () {
            if (xhr.readyState !== XMLHttpRequest.DONE || root._probe !== xhr)
                return
            root._probe = null
            probeTimeout.stop()
            root.httpServiceCanBeReached = xhr.status === 200 && root._reachable(xhr.responseText)
        }
        var port = httpPort !== 80 ? ":" + httpPort : ""
        xhr.open("GET", "http://" + ip + port + "/commonDataRead")
        xhr.send()
        probeTimeout.restart()
    }

    onEvcsIpChanged: checkHttpConnection(evcsIp)
    onConnectedChanged: {
        if (!connected)
            _abortProbe()
    }

    property Timer probeTimeout: Timer {
        id: probeTimeout
        interval: root.probeTimeoutMs
        onTriggered: root._abortProbe()
    }

    property Timer checkHttpConnectionTimer: Timer {
        interval: 3000
        repeat: true
        triggeredOnStart: true
        running: root.connected && !root.isMqttConnection
        onTriggered: root.checkHttpConnection(root.evcsIp)
    }
}
