import QtQuick
import QtQuick.Controls
import qml

// A numeric setting changed on a slider in a dialog; OK writes.
SettingItem {
    id: root

    property alias from: dialog.from
    property alias to: dialog.to
    property alias stepSize: dialog.stepSize
    property alias unit: dialog.unit
    property alias decimals: dialog.decimals
    property int displayDecimals: decimals
    property alias tempValue: dialog.value
    property alias dialogDescription: dialog.description
    property alias dialogDescriptionTextFormat: dialog.descriptionTextFormat
    property alias showValue: dialog.showValue
    property alias showLimits: dialog.showLimits
    property alias valueFormatter: dialog.valueFormatter
    property alias customContent: dialog.customContent
    property alias dialogButtons: dialog.standardButtons
    property string invalidText: "--"
    property string valueText: item && item.valid ? "%1%2" : invalidText
    property bool settingDisabled: !(item && item.valid)
    readonly property alias dialog: dialog

    // Until the dialog is first opened on a value, the slider follows the item.
    property bool _openedOnValue: false

    signal dialogOpened

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    function refusedValueText(v) {
        return Utils.fillPattern("%1%2", Utils.fixed(getValueConversion(v), displayDecimals), unit)
    }

    function _shownText() {
        if (!item || !item.valid || valueText === invalidText)
            return invalidText
        return Utils.fillPattern(valueText, Utils.fixed(getValueConversion(item.value), displayDecimals),
                                 unit)
    }

    onClicked: {
        if (item.valid) {
            _openedOnValue = true
            dialog.value = getValueConversion(item.value)
        }
        dialog.open()
    }

    VLabel {
        objectName: "valueLabel"
        text: root._shownText()
        textFormat: Text.PlainText
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    SliderDialog {
        id: dialog

        objectName: "dialog"
        title: root.name
        closePolicy: Popup.CloseOnEscape
        value: !root._openedOnValue && root.item && root.item.valid
               ? root.getValueConversion(root.item.value) : from

        onAboutToShow: {
            if (root.item.valid)
                value = root.getValueConversion(root.item.value)
            root.dialogOpened()
        }
        onAccepted: {
            if (root.item.valid)
                root.item.setValue(root.setValueConversion(value))
        }
    }
}
