import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// An on/off setting. Only a toggle by the user writes; the switch follows
// every change of the item's value and never writes because of one.
SettingItem {
    id: root

    property var checkedValue: 1
    property var uncheckedValue: 0
    property var setCheckedValue: checkedValue
    property var setUncheckedValue: uncheckedValue
    property alias checked: toggle.checked
    property alias switchControl: toggle
    // An item without a value shows neither position: "--" stands in for
    // the switch until the value is known. Pages whose item is a local copy
    // bind it to the state of the item they copy.
    property bool valueKnown: item !== null && (item.bind === "" ? item.value !== undefined : item.valid)

    signal toggled

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    // Whether a toggle by the user writes `val` (the value after
    // setValueConversion); a row that asks first writes later itself.
    function writeWanted(val) {
        return true
    }

    // Puts the switch back on the device's value, after a toggle that wrote
    // nothing.
    function showDeviceValue() {
        toggle.checked = Qt.binding(_deviceChecked)
    }

    function _deviceChecked() {
        return root.item !== null && root.getValueConversion(root.item.value) === root.checkedValue
    }

    acceptMouseEvents: false
    controlRightMargin: 4

    // The toggle moved the switch; a refused write leaves the value as it
    // was, so nothing would move it back.
    onWriteRefused: showDeviceValue()

    VLabel {
        objectName: "unknownValueLabel"
        visible: !root.valueKnown
        text: "--"
        Layout.rightMargin: 12
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    Switch {
        id: toggle

        objectName: "switchControl"
        implicitHeight: 40
        visible: root.valueKnown
        // Strict: 1 and true are different values. A toggle by the user does
        // not remove this binding, so the next value change moves the switch.
        checked: root._deviceChecked()
        onToggled: {
            root.toggled()
            var value = root.setValueConversion(checked ? root.setCheckedValue : root.setUncheckedValue)
            if (root.writeWanted(value))
                root.item.setValue(value)
        }
    }
}
