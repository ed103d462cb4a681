import QtQuick
import QtQuick.Controls
import com.tamselo.kxlib 1.0
import qml

// A numeric setting that can be switched off: by a special value of the
// setting itself, by a separate enable item, or by the setting having no
// value. The row shows the value or `disabledText`, and "--" for a setting
// the device does not have.
SettingItem {
    id: root

    property ZUdiItem enableItem: item
    property alias dialogDescription: dialog.description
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
    property alias switchText: dialog.switchText
    property alias disabledValue: dialog.disabledValue
    property alias enabledValue: dialog.enabledValue
    property alias defaultValue: dialog.defaultValue
    property alias disabledByValue: dialog.disabledByValue
    property alias setDefaultValueOnEnable: dialog.setDefaultValueOnEnable
    property alias allowedToToggle: dialog.allowedToToggle
    property bool disabledByInvalid: false
    // Switching off gives the enable item no value: the translator writes
    // the register's not-available pattern, which a scaled register cannot
    // be given as a number in its own unit.
    property bool enableOffByInvalid: false
    property string disabledText: qsTr("Disabled")
    property string valueText: "%1%2"
    readonly property alias dialog: dialog
    // One write of the row's pair refused is the row's write refused.
    writtenItem: item && item.writeFailed !== true && enableItem ? enableItem : item
    // A file that switches the setting off through its enable item is a
    // difference of the row.
    inPreview: (item && item.state === KxQuickItem.Preview)
               || (enableItem !== item && enableItem !== null && enableItem.state === KxQuickItem.Preview)

    // A value the device reported: a null one is its "not available".
    readonly property bool _reported: item !== null && item.valid && item.value !== null
                                      && item.value !== undefined
    // Why the row cannot be set now, "" while it can: without a value of
    // the device (where no value is not the off state) the dialog would
    // open on the range's lower end, a number nobody sent.
    readonly property bool limitsKnown: isFinite(realFrom) && isFinite(realTo)
    readonly property string cannotSetText: !limitsKnown
                                            ? qsTr("Cannot be set: the device has not told its limits")
                                            : !disabledByInvalid && !_reported
                                              ? qsTr("Cannot be set: the device has not reported it") : ""

    signal accepted(bool isEnabled)

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    // Called with the value about to be written, before it is: a row that
    // keeps other items consistent writes them here first.
    function beforeWrite(val) {
    }

    function isEnabled() {
        if (!item)
            return false
        if (disabledByInvalid)
            return item.valid
        return getValueConversion(item.value) !== disabledValue
    }

    function refusedValueText(v) {
        return Utils.fillPattern("%1%2", Utils.fixed(getValueConversion(v), decimals), unit)
    }

    function currentValue() {
        if (item && item.valid)
            return getValueConversion(item.value)
        return disabledByInvalid ? defaultValue : realFrom
    }

    function _shownText() {
        // A setting the device does not have is neither on nor off; only
        // where "no value" is the off state does it read as disabled.
        if (!disabledByInvalid && !_reported)
            return "--"
        if (!isEnabled())
            return disabledText
        if (!item || !item.valid)
            return ""
        return Utils.fillPattern(valueText, Utils.fixed(getValueConversion(item.value), decimals), unit)
    }

    onClicked: {
        if (cannotSetText !== "") {
            cannotSetLabel.tried = true
            return
        }
        var v = currentValue()
        // Two writes, so that the spin box shows v even when it held it.
        dialog.realValue = v + 1
        dialog.realValue = v
        dialog.open()
    }

    VLabel {
        objectName: "valueLabel"
        text: root._shownText()
        textFormat: Text.PlainText
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    descriptionContent: CannotSetLabel {
        id: cannotSetLabel
        reason: root.cannotSetText
    }

    SpinBoxSwitchDialog {
        id: dialog

        objectName: "dialog"
        title: root.name
        realFrom: root.limitsKnown ? root.realFrom : 0
        realTo: root.limitsKnown ? root.realTo : 0

        // Before the dialog gives the keys to the number or to OK.
        onAboutToShow: {
            isEnabled = root.isEnabled()
            realValue = root.currentValue()
        }
        onAccepted: {
            var on = isEnabled
            if (root.disabledByInvalid) {
                root.item.setValue(on ? root.setValueConversion(realValue) : undefined)
            } else {
                // Without a value the number in the dialog is only the range's
                // lower end: nothing the device said, so nothing to write.
                if (!root.item.valid)
                    return
                if (!disabledByValue)
                    root.enableItem.setValue(on ? enabledValue
                                                : root.enableOffByInvalid ? undefined : disabledValue)
                var value = root.setValueConversion(realValue)
                root.beforeWrite(value)
                root.item.setValue(value)
            }
            root.accepted(on)
        }
    }
}
