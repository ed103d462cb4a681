import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Why the program needs a permission before it may scan for Bluetooth
// devices. Opened by the device list when the platform asks for an
// explanation first (never on the Linux desktop); OK is the only way out.
VDialog {
    id: root

    // The platform's API level; -1 on the desktop. Overridable for checks.
    property int sdkVersion: VStyle.androidSdkVersion
    readonly property string locServices: sdkVersion >= 31
        ? qsTr("<p>In order to scan and find Bluetooth Low Energy devices, \"Nearby devices\" permission is required.</p>")
        : qsTr("<p>In order to scan and find Bluetooth Low Energy devices, Location Services permission is required.</p>"
               + "<p>This is a requirement of the Android platform because Bluetooth scanning can in some cases be used to gather information about the location of the user.</p>"
               + "<p><b>TamseloConnect doesn't collect your device location data in any way.</b><br></p>"
               + "<p>If permission is not granted Bluetooth devices cannot be discovered.</p>"
               + "<p><a href=\"https://developer.android.com/develop/connectivity/bluetooth/bt-permissions\">Visit Andoid developer documentation for more information.</a></p>"
               + "<p><a href=\"https://" + Utils.shortLinkHost + "/TamseloConnect-manual\">Visit the TamseloConnect manual for more details.</a></p>")
    readonly property bool iconShown: VStyle.isDesktop || !VStyle.isPortrait

    standardButtons: Dialog.Ok
    title: qsTr("Required Permissions")
    width: 0.9 * VStyle.windowWidth
    height: Math.min(0.9 * VStyle.windowHeight, permissionsColumn.height + 40 + 140)

    ScrollView {
        id: scrollView
        anchors.fill: parent
        contentWidth: width
        contentHeight: permissionsColumn.height + 40
        clip: true

        Column {
            id: permissionsColumn
            width: scrollView.width * 0.9
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 14
            leftPadding: 10
            rightPadding: 10

            Row {
                width: permissionsColumn.width
                spacing: 14

                IconFont {
                    id: locationIcon
                    objectName: "locationIcon"
                    name: "location_searching"
                    size: 42
                    visible: root.iconShown
                }

                Column {
                    objectName: "permissionTextColumn"
                    width: parent.width - (locationIcon.visible ? 72 : 30)

                    VLabel {
                        width: parent.width
                        text: qsTr("Location Services")
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.styleName: "Medium"
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    }

                    VLabel {
                        objectName: "permissionText"
                        width: parent.width
                        text: VStyle.styleTextWithLinkColor(root.locServices)
                        textFormat: Text.RichText
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        onLinkActivated: (link) => Utils.openLinkInBrowser(link)
                    }
                }
            }
        }
    }
}
