import QtQuick
import QtQuick.Controls
import qml

// Charger (or output) on and off. The switch mirrors /Mode, except while
// the confirmation of switching off is open; switching on writes at once.
SettingItemSwitch {
    id: root

    property var modeItem: null
    // Chargers that take /Mode only from the remote-control source mask need
    // bit 0x2 of this item set first. Its other bits are the device's: the
    // mask is written only once read, never from a missing value.
    property var remoteControlItem: null
    readonly property int remoteControlBit: 0x02
    property bool chargerModeSelected: true
    readonly property int chargerOn: 0x01
    readonly property int chargerOff: 0x04
    property string chargerOffText: qsTr("Charger will be disabled and battery will stop charging.")

    function _maskKnown() {
        return !remoteControlItem || (remoteControlItem.isSynchronized && remoteControlItem.valid)
    }

    // Switching on while the mask is unknown writes nothing, the mirror
    // included, and the switch goes back to the charger's mode.
    function writeWanted(val) {
        return val !== chargerOn || _maskKnown()
    }

    function writeMode(mode) {
        if (remoteControlItem) {
            if (!_maskKnown()) {
                copyMode()
                showDeviceValue()
                return
            }
            remoteControlItem.setValue((Number(remoteControlItem.value) >>> 0) | remoteControlBit)
        }
        modeItem.setValue(mode)
    }

    function copyMode() {
        mirror.value = modeItem && modeItem.valid ? Number(modeItem.value) : undefined
    }

    objectName: "modeRow"
    name: chargerModeSelected ? qsTr("Charger enabled") : qsTr("Output enabled")
    item: ZUdiItem { id: mirror }
    checkedValue: chargerOn
    uncheckedValue: chargerOff
    valueKnown: modeItem !== null && modeItem.valid
    writtenItem: modeItem

    onToggled: {
        if (checked)
            writeMode(chargerOn)
        else
            offDialog.open()
    }
    Component.onCompleted: copyMode()
    // The page hands the item over once its settings are fetched, when the
    // item already holds the charger's mode and no value change follows.
    onModeItemChanged: copyMode()

    Connections {
        target: root.modeItem
        function onValueChanged() {
            if (!offDialog.opened)
                root.copyMode()
        }
        // A value can arrive before the item counts as valid.
        function onValidChanged() {
            if (!offDialog.opened)
                root.copyMode()
        }
    }

    // Nothing is written while /Mode has no value.
    VMessageDialog {
        id: offDialog
        objectName: "chargerOffDialog"
        destructive: true
        modal: true
        closePolicy: Popup.NoAutoClose
        text: root.chargerModeSelected ? root.chargerOffText : qsTr("The power output will be disabled.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            if (root.modeItem && root.modeItem.valid)
                root.writeMode(root.chargerOff)
            root.copyMode()
        }
        onRejected: root.copyMode()
    }
}
