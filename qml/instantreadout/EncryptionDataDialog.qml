import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The Bluetooth MAC address and the instant-readout key that another phone
// needs to read the device's encrypted advertisements. A value reaches the
// clipboard only through its copy button, never by entering a field; the
// key leaves the clipboard again after a minute.
VDialog {
    id: root

    property string macAddress: ""
    property string encryptionKey: ""
    property string macAddresTitle: qsTr("MAC Address")
    property string encryptionKeyTitle: qsTr("Encryption Key")
    property string warningMessage1: "WARNING#1"
    property string warningMessage2: "WARNING#2"
    property bool startFocus: false
    property var platform: PlatformHelper

    title: qsTr("Instant Readout<br>Encryption Data")
    width: Math.min(VStyle.windowWidth - 30, 360)
    standardButtons: Dialog.Ok
    onAboutToShow: startFocus = false
    onClosed: startFocus = false

    ColumnLayout {
        width: root.availableWidth
        spacing: 16

        VLabel {
            objectName: "warning1"
            text: root.warningMessage1
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        VLabel {
            objectName: "warning2"
            text: root.warningMessage2
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        DataField {
            objectName: "macField"
            title: root.macAddresTitle
            value: root.macAddress
        }
        DataField {
            objectName: "keyField"
            title: root.encryptionKeyTitle
            value: root.encryptionKey
            secret: true
        }
    }

    component DataField: ColumnLayout {
        id: field
        property string title
        property string value
        // Secrets are marked for clipboard histories and cleared after a while.
        property bool secret: false
        readonly property alias text: valueField.text
        readonly property alias toolTip: copiedTip

        function copy() {
            if (!root.platform || value === "")
                return
            if (secret)
                root.platform.shareSecret(value)
            else
                root.platform.copyText(value)
            copiedTip.show(qsTr("Value copied to the clipboard"), 1200)
        }

        spacing: 4
        Layout.fillWidth: true

        VLabel {
            text: field.title
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            TextArea {
                id: valueField
                objectName: "valueField"
                text: field.value
                readOnly: true
                selectByMouse: true
                focus: root.startFocus
                font.pixelSize: 14
                wrapMode: field.secret ? TextEdit.WrapAnywhere : TextEdit.NoWrap
                Layout.fillWidth: true
            }
            IconFont {
                objectName: "copyButton"
                name: "content_copy"
                color: VStyle.normalTextColor
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Copy")

                MouseArea {
                    anchors.fill: parent
                    onClicked: field.copy()
                }
                ToolTip {
                    id: copiedTip
                }
            }
        }
    }
}
