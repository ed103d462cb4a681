import QtQuick
import QtQuick.Controls
import qml

// The confirmation of a new nominal battery voltage: the user types a code
// drawn afresh each time the dialog shows. A wrong code writes nothing,
// shows a red line for a while and brings the dialog back with a new code;
// the right one (case aside, blanks not) says so with `codeConfirmed`.
DialogInputText {
    id: root

    property int selectedBatteryVoltage: 0
    property string code: ""
    // A wrong code brings the dialog back, with a new code, once closed.
    property bool reopen: false
    // Keeps the wrong-code line visible for a while after each wrong entry.
    readonly property Timer wrongCodeTimer: Timer {
        interval: 3000
    }

    signal codeConfirmed(int voltage)

    width: 250
    closePolicy: Popup.NoAutoClose
    modal: true
    title: qsTr("Confirm change")
    placeholderText: qsTr("Code")
    // Its own description's line breaks and bold are drawn, not shown as tags.
    descriptionFormat: Text.StyledText
    description: qsTr("Be aware that setting a wrong battery voltage can cause permanent damage to the batteries.<br><br> Make sure that the selected value matches your battery bank nominal voltage.<br><br>Use this code to confirm this setting change to %1V: <b>%2</b>").arg(
                     selectedBatteryVoltage).arg(code)

    onAboutToShow: {
        code = String(Math.floor(1000 + 9000 * Math.random()))
        text = ""
    }
    onAccepted: {
        if (String(text).toLowerCase() !== code) {
            root.wrongCodeTimer.restart()
            reopen = true
            return
        }
        codeConfirmed(selectedBatteryVoltage)
    }
    onClosed: {
        if (reopen) {
            reopen = false
            open()
        }
    }

    VLabel {
        objectName: "wrongCodeLabel"
        width: parent ? parent.width : 0
        text: qsTr("The code you entered is incorrect.")
        color: VStyle.errorTextColor
        opacity: root.wrongCodeTimer.running ? 1 : 0
        wrapMode: Text.WordWrap
    }
}
