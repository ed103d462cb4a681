import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Advice after the device page gave up connecting. Its Close is the way back
// to the device list; the page does not reconnect while it is open.
VMessageDialog {
    id: root

    readonly property string _troubleshootingLink: Utils.troubleshootingLink
    readonly property string _manualLink: "https://" + Utils.shortLinkHost + "/TamseloConnect-manual"

    property string mobileText: qsTr("Try to connect again. If the problem persists, these actions will help:<ul style='margin-left: -35px;'><li style='margin-bottom: 8px'>Move closer to the product.</li><li style='margin-bottom: 8px'>Remove the Bluetooth pairing from your phone. <a href='remove-pairing-video'>Watch this instructional video to learn how to do that.</a></li><li style='margin-bottom: 8px'>Restart your phone.</li></ul>")
    property string desktopText: qsTr("Try to connect again. If the problem persists, these actions will help:<ul style='margin-left: -35px;'><li style='margin-bottom: 8px'>Move closer to the product.</li><li style='margin-bottom: 8px'>Remove the Bluetooth pairing from your computer. <a href='remove-pairing-video'>Check the TamseloConnect manual for more details.</a></li><li style='margin-bottom: 8px'>Restart your computer.</li></ul>")

    // Phones show how to unpair in a video; the desktop has the manual.
    function linkActivatedAction(link) {
        if (link !== "remove-pairing-video")
            return
        if (!VStyle.isAndroid && !VStyle.isIos)
            Utils.openLinkInBrowser(_manualLink)
    }

    title: qsTr("Unable to connect")
    standardButtons: Dialog.Close
    text: VStyle.isDesktop ? desktopText : mobileText

    ColumnLayout {
        Layout.preferredWidth: root.contentContainerWidth

        VLabel {
            objectName: "troubleshootingLabel"
            Layout.fillWidth: true
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.RichText
            font.pixelSize: VStyle.isDesktop ? 15 : 16
            opacity: 1
            text: VStyle.styleTextWithLinkColor(qsTr("<br>If above steps don't help, <a href='%1'>use our detailed troubleshooting guide in the manual.</a>").arg(root._troubleshootingLink))
            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
        }
    }
}
