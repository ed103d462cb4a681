import QtQuick
import QtQuick.Controls
import qml

// A numeric setting: its value with the unit at the right end of the row,
// changed in a spin-box dialog. OK writes through the row's item.
SettingItem {
    id: root

    property alias dialogDescription: dialog.description
    property alias dialogDescriptionTextFormat: dialog.descriptionTextFormat
    property alias unit: dialog.unit
    property alias decimals: dialog.decimals
    property alias realFrom: dialog.realFrom
    property alias realTo: dialog.realTo
    property alias realStepSize: dialog.realStepSize
    property alias from: dialog.realFrom
    property alias to: dialog.realTo
    property alias stepSize: dialog.stepSize
    property alias tempValue: dialog.value
    property alias tempRealValue: dialog.realValue
    property string invalidText: "--"
    property string valueText: item && item.valid ? "%1%2" : invalidText
    property int displayDecimals: decimals
    property bool settingDisabled: !(item && item.valid)
    property alias customContent: dialog.customContent
    property alias dialogButtons: dialog.standardButtons
    readonly property alias dialog: dialog

    signal dialogOpened

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    // Whether OK with `val` in the dialog writes; a row whose shown value is
    // rounded from the device's can leave an untouched value alone.
    function writeWanted(val) {
        return true
    }

    function _shownText() {
        if (!item || !item.valid || valueText === invalidText)
            return invalidText
        return Utils.fillPattern(valueText, Utils.fixed(getValueConversion(item.value), displayDecimals),
                                 unit)
    }

    onClicked: {
        if (item && item.valid)
            dialog.realValue = getValueConversion(item.value)
        dialog.open()
    }

    VLabel {
        objectName: "valueLabel"
        text: root._shownText()
        textFormat: Text.PlainText
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    SpinBoxDialog {
        id: dialog

        objectName: "dialog"
        title: root.name
        closePolicy: Popup.CloseOnEscape

        // The number is loaded before the field takes the keys.
        onAboutToShow: {
            if (root.item && root.item.valid)
                realValue = root.getValueConversion(root.item.value)
            root.dialogOpened()
        }
        // A row whose item has no value has nothing to base a write on: the
        // dialog's number would be whatever an earlier opening left.
        onAccepted: {
            if (root.item && root.item.valid && root.writeWanted(realValue))
                root.item.setValue(root.setValueConversion(realValue))
        }
    }
}
