import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A function that switches on at one level and off at another: both levels
// shown, edited together in a range dialog, and written set level first.
SettingItem {
    id: root

    property ZUdiItem setItem
    property ZUdiItem clearItem
    readonly property bool itemsValid: setItem !== null && clearItem !== null && setItem.valid && clearItem.valid
    property bool setIsHigher: true
    readonly property real setValue: _shown(setItem)
    readonly property real clearValue: _shown(clearItem)
    property bool canDisable: true
    property string disabledText: qsTr("Disabled")
    property string setIconName: "notifications"
    property string clearIconName: "notifications_off"
    property string disabledIconName: "notifications_none"
    property alias dialogDescription: dialog.description
    property alias unit: dialog.unit
    property alias sameValueAllowed: dialog.sameValueAllowed
    property alias setText: dialog.setText
    property alias clearText: dialog.clearText
    property alias switchText: dialog.switchText
    property alias realFrom: dialog.from
    property alias from: dialog.from
    property alias realTo: dialog.to
    property alias to: dialog.to
    property alias realStepSize: dialog.stepSize
    property alias stepSize: dialog.stepSize
    property alias decimals: dialog.decimals
    property alias disabledValue: dialog.disabledValue
    property alias setDefaultValue: dialog.setDefaultValue
    property alias clearDefaultValue: dialog.clearDefaultValue
    property alias defaultValue: dialog.defaultValue
    readonly property alias dialog: dialog
    readonly property bool _disabled: setValue === disabledValue && clearValue === disabledValue

    // Until the first click the handles follow the levels.
    property bool _clicked: false

    function getValueConversion(value) {
        return value
    }

    function setValueConversion(value) {
        return value
    }

    // Half away from zero, as the levels are written with `decimals`.
    function _shown(levelItem) {
        if (!levelItem || !levelItem.valid)
            return 0
        var v = Number(getValueConversion(levelItem.value))
        var f = Math.pow(10, Math.max(0, decimals))
        return Math.sign(v) * Math.round(Math.abs(v) * f) / f
    }

    function _levelText(v) {
        return Utils.fixed(v, Math.max(0, decimals)) + unit
    }

    function _placeHandles() {
        dialog.firstValue.value = setIsHigher ? clearValue : setValue
        dialog.secondValue.value = setIsHigher ? setValue : clearValue
    }

    item: setItem ? setItem : null
    onSetValueChanged: {
        if (!_clicked)
            _placeHandles()
    }
    onClearValueChanged: {
        if (!_clicked)
            _placeHandles()
    }
    Component.onCompleted: _placeHandles()

    onClicked: {
        _clicked = true
        _placeHandles()
        dialog.open()
    }

    RowLayout {
        spacing: 8

        Repeater {
            model: [
                { icon: root.setIconName, text: root._levelText(root.setValue), shown: !root._disabled },
                { icon: root.clearIconName, text: root._levelText(root.clearValue), shown: !root._disabled },
                { icon: root.disabledIconName, text: root.disabledText, shown: root._disabled }
            ]
            RowLayout {
                required property var modelData
                visible: modelData.shown
                spacing: 2
                IconFont {
                    name: modelData.icon
                    size: 18
                    color: VStyle.normalTextColor
                    opacity: 0.54
                    visible: name !== ""
                }
                VLabel {
                    objectName: "levelLabel"
                    text: modelData.text
                    textFormat: Text.PlainText
                    color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
                }
            }
        }
    }

    DialogRangeSliderAlarm {
        id: dialog
        objectName: "dialog"
        title: root.name
        setIconName: root.setIconName
        clearIconName: root.clearIconName
        disabledIconName: root.disabledIconName
        canDisable: root.canDisable
        setIsHigher: root.setIsHigher
        // Levels of a device that has not answered read 0: writing them back
        // would switch the function off, or set it to 0, without the user's say.
        onAccepted: {
            if (!root.itemsValid)
                return
            root.setItem.setValue(root.setValueConversion(setValue))
            root.clearItem.setValue(root.setValueConversion(clearValue))
        }
    }
}
