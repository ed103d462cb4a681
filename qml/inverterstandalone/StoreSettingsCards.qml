import QtQuick
import QtQuick.Controls
import qml

// The "Settings changed" card of the standalone inverters' settings pages,
// with the store question and what a store that did not go through says.
Column {
    id: root

    property var items: null
    readonly property bool _ready: items !== null && items.unstoredSettings !== undefined
    readonly property alias question: storeQuestion

    CardSettingsNotification {
        objectName: "settingsChangedCard"
        width: root.width
        iconName: "info"
        title: qsTr("Settings changed")
        description: qsTr("Settings changes are applied but not stored in the inverter and will be lost when it is powered off.<br> Press the <b>Store settings</b> button to make the changes permanent.")
        standardButtons: Dialog.Save
        show: root._ready && root.items.unstoredSettings && !root.items.storing
        onAccepted: storeQuestion.open()
    }

    CardSettingsNotification {
        objectName: "storeFailedCard"
        width: root.width
        iconName: "warning"
        title: qsTr("Settings not stored")
        description: root._ready ? root.items.storeError : ""
        show: root._ready && root.items.storeError !== "" && !root.items.storing
    }

    VMessageDialog {
        id: storeQuestion
        objectName: "storeSettings"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Store settings")
        text: qsTr("While storing settings the inverter will be switched off for a few seconds.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root._ready)
                root.items.storeSettings()
        }
    }
}
