import QtQuick
import QtQuick.Controls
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

    signal toggled

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    acceptMouseEvents: false
    controlRightMargin: 4

    Switch {
        id: toggle

        objectName: "switchControl"
        implicitHeight: 40
        // Strict: 1 and true are different values. A toggle by the user does
        // not remove this binding, so the next value change moves the switch.
        checked: root.item !== null && root.getValueConversion(root.item.value) === root.checkedValue
        onToggled: {
            root.toggled()
            root.item.setValue(root.setValueConversion(checked ? root.setCheckedValue
                                                               : root.setUncheckedValue))
        }
    }
}
