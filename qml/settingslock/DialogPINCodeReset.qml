import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Sets a device's Bluetooth PIN back to the factory default with the
// device's PUK. The PUK goes to the device as a write of "/PukCode"; the
// device's answer comes back on "/PukCodeResult", also while this dialog is
// closed and the busy indicator shows. A wrong PUK, a success or an answer
// without a text of its own blocks the next attempt for 30 seconds. The PUK
// is forgotten once it is written or the user cancels.
VDialog {
    id: root

    property string bindPrefix: ""
    readonly property bool validPukText: Utils.checkTextFormat(pukField.text, "hex")
    property int _secondsToRetry: 30
    // A write waits for the device's answer; other announcements are not ours.
    property bool waitingForResult: false
    property var changedDialog: null
    readonly property alias pukField: pukField
    readonly property alias resultDialog: resultMessage
    readonly property alias busyDialog: busy
    readonly property alias waitToRetryTimer: waitToRetryTimer
    // No answer in this time ends the wait as an unanswered attempt: a lost
    // connection or a repeated code may never announce anything.
    property int answerTimeoutMs: 60000

    readonly property var _log: LogHandler
    readonly property string _defaultPin: Utils.defaultBlePin

    // The message of a device's answer, and whether it blocks a new attempt
    // for a while.
    function getResult(code) {
        switch (code) {
        case 0:
            return { text: qsTr("Pin code has been reset to \"%1\"").arg(_defaultPin), countdown: true }
        case 0x8000:
            return { text: qsTr("Wrong PUK code"), countdown: true }
        case 0x8200:
            return { text: qsTr("Function not available, check the product manual for an alternative way to reset the PIN code.")
                           + qsTr("<br><br><a href='https://%1/TamseloConnect_ResetPIN'>PIN code reset - TamseloConnect manual</a>")
                             .arg(Utils.shortLinkHost),
                     countdown: false }
        case 0x8300:
            return { text: qsTr("PIN code reset not yet allowed. Wait 30 seconds."), countdown: false }
        case 0x8400:
            return { text: qsTr("PIN code reset is not possible, contact your Tamselo dealer."), countdown: false }
        case 0x8500:
            return { text: qsTr("Product in bootloader: PIN code reset is not allowed."), countdown: false }
        }
        return { text: qsTr("Unknown error:") + Number(code).toString(16), countdown: true }
    }

    // A PUK of all zeros or all F is no PUK: the device is answered without
    // one.
    function pukToSend(text) {
        return /^(0{12}|[fF]{12})$/.test(text) ? "--" : text
    }

    function _openChanged(title, text) {
        changedDialog = changedComponent.createObject(Overlay.overlay, { title: title, text: text })
        changedDialog.open()
    }

    function handleResult(value) {
        if (value === undefined || value === null || !waitingForResult)
            return
        waitingForResult = false
        answerTimer.stop()
        busy.close()
        const code = Number(value)
        if (code === 0xFF00) {
            resultMessage.close()
            _openChanged(qsTr("Error"),
                         qsTr("An error occurred during the PIN reset. Remove the pairing information before trying again.<br><br>Watch these instructional videos to know how to do it on the different platforms:"))
            return
        }
        const result = getResult(code)
        if (result.countdown)
            waitToRetryTimer.start()
        if (code === 0) {
            if (_log)
                _log.logPinReset(serial.valid ? String(serial.value) : "",
                                 productId.valid ? productId.value : 0, bindPrefix)
            _openChanged(qsTr("PIN code reset"),
                         qsTr("Pin code has been reset to \"%1\".<br><b>For the other phones that were used to connect to this product, it is required to remove the pairing information. </b> <br><br>Watch these instructional videos to know how to do it on the different platforms:")
                         .arg(_defaultPin))
            resultMessage.close()
            return
        }
        resultMessage.text = result.text
        resultMessage.open()
    }

    title: qsTr("Reset PIN code")
    standardButtons: waitToRetryTimer.running ? Dialog.Cancel : (Dialog.Ok | Dialog.Cancel)
    width: Math.min(360, VStyle.windowWidth - 20)
    entry: pukField

    onValidPukTextChanged: _enableOk()
    onStandardButtonsChanged: _enableOk()
    function _enableOk() {
        enableOkButton(validPukText)
    }

    onAccepted: {
        pukField.focus = false
        const puk = pukToSend(pukField.text)
        pukField.text = ""
        if (puk === "") {
            resultMessage.text = qsTr("Error: Invalid PUK code")
            resultMessage.open()
            return
        }
        waitingForResult = true
        answerTimer.restart()
        pukCode.setValue(puk)
        busy.open()
    }
    onRejected: pukField.text = ""

    ZUdiItem {
        id: pukCode
        bind: Utils.path(root.bindPrefix, "/PukCode")
        obfuscateLogSetValue: true
    }
    ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/PukCodeResult")
        onValueChanged: root.handleResult(value)
    }
    ZUdiItem {
        id: productId
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    ZUdiItem {
        id: serial
        bind: Utils.path(root.bindPrefix, "/Serial")
    }

    Timer {
        id: waitToRetryTimer
        interval: 1000
        repeat: true
        onTriggered: {
            if (root._secondsToRetry === 1 && root.opened) {
                root.close()
                waitAndReopen.start()
            }
            if (root._secondsToRetry === 0) {
                root._secondsToRetry = 30
                stop()
                return
            }
            root._secondsToRetry -= 1
        }
    }
    Timer {
        id: waitAndReopen
        interval: 1100
        onTriggered: root.open()
    }
    Timer {
        id: answerTimer
        interval: root.answerTimeoutMs
        onTriggered: root.handleResult(0xFF00)
    }

    ColumnLayout {
        id: column
        width: root.availableWidth
        spacing: 12

        VLabel {
            Layout.fillWidth: true
            Layout.maximumWidth: 300
            wrapMode: Text.WordWrap
            text: qsTr("The PIN code will be set to the factory default: %1 (%2).")
                  .arg(root._defaultPin)
                  .arg(root._defaultPin === "472915" ? qsTr("four seven two nine one five")
                                                     : root._defaultPin.split("").join(" "))
        }
        VLabel {
            objectName: "retryLabel"
            Layout.fillWidth: true
            Layout.maximumWidth: 300
            wrapMode: Text.WordWrap
            visible: waitToRetryTimer.running
            text: qsTr("Previous attempt failed, wait %1 seconds").arg(root._secondsToRetry - 1)
        }
        RowLayout {
            id: pukRow
            spacing: 8
            visible: !waitToRetryTimer.running
            VLabel {
                id: pukLabel
                text: qsTr("PUK code")
            }
            TextField {
                id: pukField
                objectName: "pukField"
                Layout.fillWidth: true
                placeholderText: qsTr("PUK code")
                placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
                echoMode: showPuk.checked ? TextInput.Normal : TextInput.Password
                color: root.validPukText ? VStyle.normalTextColor : VStyle.errorTextColor
            }
        }
        VLabel {
            objectName: "invalidPukLabel"
            visible: !root.validPukText
            Layout.topMargin: -24
            Layout.maximumWidth: pukRow.width
            color: VStyle.errorTextColor
            font.pixelSize: Math.ceil(0.8 * pukLabel.font.pixelSize)
            text: qsTr("Code contains invalid characters!")
        }
        CheckBox {
            id: showPuk
            objectName: "showPuk"
            visible: !waitToRetryTimer.running
            text: qsTr("Show PUK code")
        }
        VLabel {
            Layout.fillWidth: true
            Layout.maximumWidth: Math.max(pukRow.width, 200)
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            color: VStyle.tamseloColor
            text: qsTr("Warning: Make sure to remove the bonding information from your phone before resetting the PIN code. <a href='https://%1/TamseloConnect-remove-pairing'>Click here to learn how.</a>")
                  .arg(Utils.shortLinkHost)
            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
        }
    }

    VMessageDialog {
        id: resultMessage
        objectName: "pukResultMessage"
        standardButtons: Dialog.Ok
        title: root.title
    }

    VDialog {
        id: busy
        objectName: "pukBusyDialog"
        width: Math.min(300, 0.9 * VStyle.windowWidth)
        standardButtons: Dialog.NoButton
        ColumnLayout {
            width: parent.width
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: busy.visible
            }
            VLabel {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Busy...")
            }
        }
    }

    Component {
        id: changedComponent
        DialogPINCodeChanged {
            id: changed
            showVideos: true
            onClosed: {
                if (root.changedDialog === changed)
                    root.changedDialog = null
                destroy()
            }
        }
    }
}
