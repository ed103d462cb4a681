import QtQuick
import QtQuick.Controls
import qml

// Said when a device row is tapped while the device takes no connection.
VMessageDialog {
    id: busyDialog

    // The row (a DeviceDelegate) that was tapped.
    property Item row: null
    readonly property bool _modbusUdp: row ? row.isModbusUdp : false
    readonly property bool _android: row ? row.isAndroid : false
    property var video: null

    objectName: "busyDialog"
    standardButtons: Dialog.Ok
    title: _modbusUdp ? qsTr("Busy") : qsTr("Cannot connect, Bluetooth is busy")
    text: _modbusUdp
          ? qsTr("The connection is being established or a firmware update is in progress.<br><br>Wait a moment and try again.")
          : qsTr("It appears that this product is already connected to another phone. Only a single simultaneous connection is possible.")
            + (_android ? qsTr("<br><br>If you are sure that there is no other phone connected, try to toggle Airplane mode on and off or reboot this phone. <a href='android_airplane_mode'>Watch this video to know how to toggle the Airplane mode.</a>") : "")
            + "<br><br><a href='" + Utils.troubleshootingLink + "'>"
            + qsTr("Visit the manual for more specific advice.") + "</a>"

    function linkActivatedAction(link) {
        if (link === "android_airplane_mode") {
            if (!video) {
                var component = DevicePages.optionalComponent("PopupVideo.qml")
                if (!component)
                    return
                video = component.createObject(busyDialog)
            }
            video.source = "qrc:/theme/videos/android_airplane_mode.mp4"
            video.open()
            return
        }
        Utils.openLinkInBrowser(link)
    }
}
