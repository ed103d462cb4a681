import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// "Restore default settings" of a compact BMS debug page: a button, a
// question, then 1 to the device's restore item.
ItemsGroup {
    id: root

    property ZUdiItem restoreDefaults: null
    // Whether the row follows the settings lock like any setting row.
    property bool lockable: true

    objectName: "restoreGroup"

    SettingItem {
        objectName: "restoreRow"
        name: qsTr("Restore default settings")
        item: root.restoreDefaults
        checkValidValue: false
        acceptMouseEvents: false
        Component.onCompleted: {
            if (!root.lockable)
                locked = false
        }
        VButton {
            objectName: "restoreButton"
            text: qsTr("Restore")
            Layout.preferredHeight: 40
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: restoreDialog.open()
        }
    }

    VMessageDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Restore device?")
        text: qsTr("All settings will reset to factory defaults.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.restoreDefaults.setValue(1)
    }
}
