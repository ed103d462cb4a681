import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The identity rows at the top of a compact BMS debug page: product, serial
// number, uptime, versions and the custom name with its dialog. A page adds
// its own preset row below them and writes a preset through applyPreset.
// The product row falls back to the product table when the device's name
// is empty up to its first NUL.
ItemsGroup {
    id: root

    property string bindPrefix: ""
    property ZUdiItem customName: null

    function _versionText(item) {
        return item.valid ? Utils.firmwareVersion(item.value) : ""
    }
    // 0 the serial number, 1 the serial number and the firmware version, 2
    // the empty name, which gives the device its default name back.
    function applyPreset(choice) {
        var serialItem = identityRows.serialNumber
        var serial = serialItem.valid && serialItem.value !== null ? String(serialItem.value) : ""
        if (choice === 0)
            customName.setValue(serial)
        else if (choice === 1)
            customName.setValue(serial + " - " + _versionText(identityRows.firmwareVersion))
        else if (choice === 2)
            customName.setValue("")
    }

    objectName: "identityGroup"

    DebugIdentityRows {
        id: identityRows
        width: parent ? parent.width : 0
        bindPrefix: root.bindPrefix
        showUptime: true
    }
    SettingItemText {
        objectName: "customNameRow"
        name: qsTr("Custom name")
        item: root.customName
        acceptMouseEvents: true
        onClicked: customNameDialog.open()
    }

    DialogInputText {
        id: customNameDialog
        objectName: "customNameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Custom name")
        width: 250
        textItem.maximumLength: 20
        onAboutToShow: text = root.customName.valid && root.customName.value !== null ? String(root.customName.value) : ""
        onAccepted: root.customName.setValue(text)
    }
}
