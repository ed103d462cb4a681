import QtQuick
import QtQuick.Controls
import qml

// A numeric setting: its value with the unit at the right end of the row,
// changed in a spin-box dialog. OK writes through the row's item. The dialog
// opens only on the device's own value and within limits somebody told: a
// row without either says so when tapped, instead of offering a number
// nobody sent or a range that takes nothing.
SettingItem {
    id: root

    property alias dialogDescription: dialog.description
    property alias dialogDescriptionTextFormat: dialog.descriptionTextFormat
    property alias unit: dialog.unit
    property alias decimals: dialog.decimals
    // NaN for a limit nobody told (see toldLimit()).
    property real realFrom: 0
    property real realTo: 100
    property alias realStepSize: dialog.realStepSize
    property alias from: root.realFrom
    property alias to: root.realTo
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

    // The row gives the setting its first value where the device holds none
    // (a sensor never configured): it opens without the device's value.
    property bool givesFirstValue: false
    readonly property bool limitsKnown: isFinite(realFrom) && isFinite(realTo)
    // A value the device reported: a null one is its "not available".
    readonly property bool _reported: item !== null && item.valid && item.value !== null
                                      && item.value !== undefined
    // Why the row cannot be set now; "" while it can.
    readonly property string cannotSetText: !limitsKnown
                                            ? qsTr("Cannot be set: the device has not told its limits")
                                            : !_reported && !givesFirstValue
                                              ? qsTr("Cannot be set: the device has not reported it") : ""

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

    function refusedValueText(v) {
        return Utils.fillPattern("%1%2", Utils.fixed(getValueConversion(v), displayDecimals), unit)
    }

    function _shownText() {
        if (!_reported || valueText === invalidText)
            return invalidText
        return Utils.fillPattern(valueText, Utils.fixed(getValueConversion(item.value), displayDecimals),
                                 unit)
    }

    onClicked: {
        if (cannotSetText !== "") {
            cannotSetLabel.tried = true
            return
        }
        if (_reported)
            dialog.realValue = getValueConversion(item.value)
        dialog.open()
    }

    descriptionContent: CannotSetLabel {
        id: cannotSetLabel
        reason: root.cannotSetText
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
        realFrom: root.limitsKnown ? root.realFrom : 0
        realTo: root.limitsKnown ? root.realTo : 0

        // The number is loaded before the field takes the keys.
        onAboutToShow: {
            if (root._reported)
                realValue = root.getValueConversion(root.item.value)
            root.dialogOpened()
        }
        // A row whose item has no value has nothing to base a write on: the
        // dialog's number would be whatever an earlier opening left.
        onAccepted: {
            if (root._reported && root.writeWanted(realValue))
                root.item.setValue(root.setValueConversion(realValue))
        }
    }
}
