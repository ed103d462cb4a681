import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Calibrates the current measurement of one battery behind a BMS: back to
// the factory calibration, the present current as zero, or a step either way
// while the live current shows between the arrows. A command word carries
// the battery's id in bits 0-7, the command in bits 8-15 and its data above.
// Reset and zero throw the calibration away, so they are confirmed first.
VDialog {
    id: root

    property ZUdiItem item: ZUdiItem {}
    property string currentValue: ""
    // The battery the commands address: the one whose current is shown.
    property int batteryId: 1
    property alias description: descriptionLabel.text
    property alias descriptionTextFormat: descriptionLabel.textFormat

    readonly property int commandZero: 3
    readonly property int commandReset: 4
    readonly property int commandStepUp: 5
    readonly property int commandStepDown: 6

    function commandValue(command, data) {
        return ((data & 0xFFFF) * 0x10000) + ((command & 0xFF) << 8) + (batteryId & 0xFF)
    }
    function send(command, data) {
        if (item)
            item.setValue(commandValue(command, data))
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Close
    width: Math.min(300, 0.9 * VStyle.windowWidth)

    ColumnLayout {
        width: root.availableWidth
        spacing: root.columnSpacing

        VLabel {
            id: descriptionLabel
            objectName: "descriptionLabel"
            Layout.fillWidth: true
            visible: text !== ""
            elide: Text.ElideRight
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        RowLayout {
            spacing: 4
            VLabel {
                Layout.fillWidth: true
                text: qsTr("Reset to default")
                elide: Text.ElideRight
            }
            VButton {
                id: resetButton
                objectName: "resetButton"
                text: qsTr("Reset")
                Material.background: VStyle.primaryProfileColor
                Material.foreground: VStyle.titleTextColor
                onClicked: {
                    confirm.command = root.commandReset
                    confirm.open()
                }
            }
        }
        RowLayout {
            spacing: 4
            VLabel {
                Layout.fillWidth: true
                text: qsTr("Zero current")
                elide: Text.ElideRight
            }
            VButton {
                objectName: "zeroButton"
                Layout.preferredWidth: resetButton.width
                text: qsTr("Set")
                Material.background: VStyle.primaryProfileColor
                Material.foreground: VStyle.titleTextColor
                onClicked: {
                    confirm.command = root.commandZero
                    confirm.open()
                }
            }
        }
        VLabel {
            Layout.fillWidth: true
            text: qsTr("Adjust the calibrated current value:")
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 16
            IconButton {
                objectName: "stepDownButton"
                iconName: "chevron_left"
                iconColor: "white"
                textElement.font.pixelSize: 18
                Material.background: VStyle.primaryProfileColor
                onClicked: root.send(root.commandStepDown, 1)
            }
            VLabel {
                objectName: "currentValueLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 18
                text: root.currentValue
            }
            IconButton {
                objectName: "stepUpButton"
                iconName: "chevron_right"
                iconColor: "white"
                textElement.font.pixelSize: 18
                Material.background: VStyle.primaryProfileColor
                onClicked: root.send(root.commandStepUp, 1)
            }
        }
    }

    VMessageDialog {
        id: confirm
        objectName: "calibrationConfirm"
        destructive: true
        property int command: 0
        modal: true
        title: command === root.commandReset ? qsTr("Reset calibration?") : qsTr("Zero current?")
        text: command === root.commandReset
              ? qsTr("The current calibration of battery %1 returns to its factory default.").arg(root.batteryId)
              : qsTr("The current that battery %1 measures now becomes its zero. Only do this while no current flows.").arg(root.batteryId)
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.send(command, 0)
    }
}
