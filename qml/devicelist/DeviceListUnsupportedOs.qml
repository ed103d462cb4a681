import QtQuick
import QtQuick.Controls
import qml

// The notice that the running system is older than the program supports,
// with the way to an older release. On Linux every system is supported.
LazyDialog {
    id: notice

    // Set by the device list.
    property bool isAndroid: false
    property bool isIos: false
    property bool isOsx: false
    property bool isWindows: false
    property bool isLinux: false

    function supported() {
        if (notice.isLinux)
            return true
        var minimum = notice.isAndroid ? VStyle.minAndroidVersion
                                       : notice.isIos ? VStyle.minIosVersion
                                                      : notice.isOsx ? VStyle.minOsxVersion
                                                                     : notice.isWindows ? VStyle.minWindowsVersion : 0
        var pieces = String(minimum).split(".").map(function(p) { return parseInt(p, 10) })
        pieces.push(0, 0)
        var major = PlatformHelper.getMajorOsVersion()
        var minor = PlatformHelper.getMinorOsVersion()
        console.log("checkSupportedOs: version=" + major + "." + minor + ", minimal=" + pieces[0] + "." + pieces[1])
        return major > pieces[0] || (major === pieces[0] && minor >= pieces[1])
    }

    function unsupportedVersionText() {
        var minimum = notice.isAndroid ? VStyle.minAndroidVersion.toFixed(2)
                                       : notice.isIos ? VStyle.minIosVersion.toFixed(2)
                                                      : notice.isOsx ? VStyle.minOsxVersion.toFixed(2)
                                                                     : notice.isWindows ? VStyle.minWindowsVersionString : ""
        return qsTr("You are using an incompatible OS version, "
                    + "if possible, please update your device, or use a different device with the latest release of TamseloConnect.<br>"
                    + "OS version detected: " + Utils.escapeHtml(VStyle.osVersionString)
                    + (minimum !== "" ? "<br>Minimum supported version: " + minimum : "")
                    + "<br><br>If you don't have other option <a href='https://" + Utils.shortLinkHost
                    + "/TamseloConnect-archive'>check our Archive</a> for older compatible versions of TamseloConnect.")
    }

    sourceComponent: VMessageDialog {
        standardButtons: Dialog.Ok
        title: qsTr("Unsupported Version!")
        text: notice.isLinux ? "" : notice.unsupportedVersionText()
    }
}
