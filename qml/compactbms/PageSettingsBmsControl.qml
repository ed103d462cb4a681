import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Whether a BMS controls the charger, and the reset of that state for a
// system that no longer has one. The charger sets it again by itself when it
// finds a BMS.
SettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property ZUdiItem _bmsPresent: items && items.settings ? items.settings.bmsPresent : null
    readonly property bool _controlled: _bmsPresent !== null && _bmsPresent.value === 1

    title: qsTr("BMS control")

    ItemsGroup {
        objectName: "bmsControlGroup"

        SettingItemText {
            objectName: "bmsControlledRow"
            name: qsTr("BMS controlled")
            text: root._controlled ? qsTr("Yes") : qsTr("No")
            acceptMouseEvents: false
        }

        SettingItem {
            objectName: "bmsResetRow"
            name: qsTr("BMS control")
            item: root._bmsPresent
            visible: root._controlled
            acceptMouseEvents: false
            locked: root.items !== null && root._bmsPresent !== null && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingLocked(root._bmsPresent.bind) === true : false

            VButton {
                objectName: "resetButton"
                text: qsTr("Reset")
                Layout.rightMargin: 12
                onClicked: resetDialog.open()
            }
        }
    }

    VMessageDialog {
        id: resetDialog
        objectName: "resetDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("BMS control")
        textFormat: Text.RichText
        text: qsTr("Reset the BMS control if the system configuration has changed in such way that does not require a BMS anymore.<br><br>BMS control will be enabled automatically when a BMS is detected.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            if (root._bmsPresent)
                root._bmsPresent.setValue(0)
        }
    }
}
