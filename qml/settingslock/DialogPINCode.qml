import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import com.tamselo.kxlib 1.0

// Changes a Bluetooth device's pairing PIN: the current PIN and the new one
// go to the device in one write of "/PinCode", and the device's answer comes
// back on "/PinCodeResult". A device that answers the write itself, as one
// on a serial line does, sends no such result: its answer to the write is
// the result then. No PIN is kept: the typed texts are cleared on success,
// when the user gives up and whenever the dialog opens; after a refusal they
// stay only for the retry that the failure message leads back to.
VDialog {
    id: root

    property string bindPrefix: ""
    // OK on a failure message brings the dialog back with the texts in place.
    property bool reopenOnError: false
    // The device is taken to still use the factory-default PIN.
    property bool fillDefault: false
    // A write waits for its result; results are ignored otherwise.
    property bool pinCodeSent: false
    // The "/PinCode" item, for openers that set its logging.
    readonly property alias item: pinCode
    readonly property alias currentField: currentPin
    readonly property alias newField: newPin
    readonly property alias repeatField: repeatPin
    readonly property alias resultDialog: resultMessage
    property var confirmation: null

    signal resultDialogClosed()

    readonly property var _log: LogHandler
    // The write is on its way to the device (its item stores it).
    property bool _writeStoring: false
    // The failure message leads back to the dialog with the texts in place.
    property bool _retrying: false

    // The text of a device's answer; "" for success.
    function resultText(code) {
        switch (code) {
        case 0: return ""
        case 0x8000: return qsTr("Old pin code not accepted")
        case 0x8100: return qsTr("New pin code not accepted")
        case 0x8200: return qsTr("Pin code length error.")
        }
        return qsTr("Unknown error occured:") + Number(code).toString(16)
    }

    // The first failed check, or "" when the texts may go to the device.
    function checkInput(current, fresh, repeated) {
        if (fresh.length !== 6 || current.length !== 6)
            return qsTr("PIN code must have 6 digits")
        if (repeated !== fresh)
            return qsTr("New PIN and repeated PIN doesn't match")
        if (fresh === current)
            return qsTr("New PIN is the same as the current PIN. Please choose a different PIN code.")
        return ""
    }

    function clearFields() {
        currentPin.text = fillDefault ? Utils.defaultBlePin : ""
        newPin.text = ""
        repeatPin.text = ""
    }

    function _showMessage(text) {
        resultMessage.text = text
        resultMessage.open()
    }

    function _handleResult(value) {
        if (!pinCodeSent || value === undefined || value === null)
            return
        const code = Number(value)
        pinCodeSent = false
        _writeStoring = false
        if (code !== 0) {
            _showMessage(resultText(code))
            return
        }
        _confirm()
    }

    // Whether a write's answer carried bytes: a device that answers the write
    // itself sends back what it now holds; an answer without any only says
    // that the write was handed on, and the device's result follows on
    // "/PinCodeResult" (a Bluetooth device's PIN characteristic).
    function _carriesValue(v) {
        if (v === undefined || v === null)
            return false
        if (v.byteLength !== undefined)
            return v.byteLength > 0
        return String(v) !== ""
    }

    // The write's own answer, where no result item comes.
    function _handleWriteAnswer() {
        if (!pinCodeSent)
            return
        if (pinCode.state === KxQuickItem.Storing) {
            _writeStoring = true
            return
        }
        if (!_writeStoring)
            return
        if (pinCode.writeFailed) {
            pinCodeSent = false
            _writeStoring = false
            _showMessage(qsTr("The device did not take the new PIN code"))
            return
        }
        if (pinCode.state === KxQuickItem.Synchronized && _carriesValue(pinCode.value)) {
            pinCodeSent = false
            _writeStoring = false
            _confirm()
        }
    }

    function _confirm() {
        // The device no longer uses the PIN its status told of: the status
        // is asked again, or the default-PIN warning comes back on the next
        // visit from the value read before the change.
        pinCodeStatus.requestValue()
        if (_log)
            _log.logPinChange(serial.valid ? String(serial.value) : "",
                              productId.valid ? productId.value : 0, bindPrefix)
        confirmation = changedComponent.createObject(Overlay.overlay)
        confirmation.open()
        clearFields()
    }

    title: qsTr("Change PIN code")
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: Math.min(360, VStyle.windowWidth - 20)
    // The press catcher beside the column makes two items: the content is
    // not sized by itself, and the buttons would cover the rows.
    contentHeight: column.implicitHeight
    entry: fillDefault ? newPin : currentPin

    onFillDefaultChanged: clearFields()
    // A new attempt: whatever an earlier one left, sent or not, is gone.
    onAboutToShow: {
        if (_retrying)
            return
        clearFields()
        pinCodeSent = false
        _writeStoring = false
    }
    onAccepted: {
        const failed = checkInput(currentPin.text, newPin.text, repeatPin.text)
        if (failed !== "") {
            _showMessage(failed)
            return
        }
        pinCodeSent = true
        _writeStoring = false
        pinCode.setValue(currentPin.text + newPin.text)
    }
    onRejected: clearFields()
    Component.onCompleted: clearFields()

    ZUdiItem {
        id: pinCode
        bind: Utils.path(root.bindPrefix, "/PinCode")
        obfuscateLogSetValue: true
        onStateChanged: root._handleWriteAnswer()
        onWriteFailedChanged: root._handleWriteAnswer()
    }
    ZUdiItem {
        bind: pinCode.valid ? Utils.path(root.bindPrefix, "/PinCodeResult") : ""
        onValueChanged: root._handleResult(value)
    }
    ZUdiItem {
        id: productId
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    ZUdiItem {
        id: serial
        bind: Utils.path(root.bindPrefix, "/Serial")
    }
    ZUdiItem {
        id: pinCodeStatus
        bind: Utils.path(root.bindPrefix, "/PinCodeStatus")
    }

    // Beneath the column: a press that nothing in it takes closes the
    // on-screen keyboard and goes on.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            currentPin.focus = false
            newPin.focus = false
            repeatPin.focus = false
            mouse.accepted = false
        }
    }

    component PinField: TextField {
        Layout.preferredWidth: 130
        placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly
        echoMode: showPins.checked ? TextInput.Normal : TextInput.Password
        color: VStyle.normalTextColor
    }

    ColumnLayout {
        id: column
        width: root.availableWidth
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: !root.fillDefault
            VLabel {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: qsTr("Current PIN")
            }
            PinField {
                id: currentPin
                objectName: "currentPin"
                placeholderText: qsTr("Current PIN")
                onTextChanged: {
                    if (text.length === 6 && activeFocus)
                        newPin.forceActiveFocus()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VLabel {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: qsTr("New PIN")
            }
            PinField {
                id: newPin
                objectName: "newPin"
                placeholderText: qsTr("New PIN")
                color: text === currentPin.text ? VStyle.errorTextColor : VStyle.normalTextColor
                onTextChanged: {
                    if (text.length === 6 && activeFocus)
                        repeatPin.forceActiveFocus()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VLabel {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: qsTr("Repeat new PIN")
            }
            PinField {
                id: repeatPin
                objectName: "repeatPin"
                placeholderText: qsTr("Repeat new PIN")
                color: text === newPin.text && text !== currentPin.text
                       ? VStyle.normalTextColor : VStyle.errorTextColor
                onTextChanged: {
                    if (text.length === 6 && activeFocus)
                        focus = false
                }
            }
        }
        CheckBox {
            id: showPins
            objectName: "showPins"
            text: qsTr("Show PIN codes")
        }
    }

    VMessageDialog {
        id: resultMessage
        objectName: "pinResultMessage"
        standardButtons: Dialog.Ok
        title: root.title
        onAccepted: {
            if (root.reopenOnError) {
                root._retrying = true
                root.open()
                root._retrying = false
            } else {
                root.clearFields()
            }
        }
        onRejected: root.clearFields()
        onClosed: root.resultDialogClosed()
    }

    Component {
        id: changedComponent
        DialogPINCodeChanged {
            pinCodeStatusValid: pinCodeStatus.valid
            onClosed: {
                root.resultDialogClosed()
                root.confirmation = null
                destroy()
            }
        }
    }
}
