import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import com.tamselo.tamselo_connect 1.0
import qml

// Slides up over the camera picture when a label has been read and follows
// that product's bond job: looking for it, bonding, added, or a failure that
// waits for "Continue". It runs no job logic; its holder reads the job list.
// The holder's current scan record (`result`, whose `model` is the job entry)
// is read from the holder itself.
Pane {
    id: root

    property string serial: ""
    property string pin: ""
    property bool hasQr: false
    property int task: 0
    property int taskState: 0
    property bool bondedResult: false

    readonly property var _record: parent && parent.result !== undefined ? parent.result : null
    readonly property var _entry: _record && _record.model ? _record.model : null
    readonly property string _entryName: _entry && _entry.name !== undefined ? String(_entry.name) : ""
    readonly property string _entrySerial: _entry && _entry.serial !== undefined ? String(_entry.serial) : ""
    readonly property bool _bond: task === BatchProgram.Task.Bond
    readonly property bool _condFinding: _bond && taskState === BatchProgram.BondState.NotBonded
    readonly property bool _condWrongPid: _bond && taskState === BatchProgram.BondState.WrongPid
    readonly property bool _condBonding: _bond && taskState === BatchProgram.BondState.Bonding
    readonly property bool _condBonded: (_bond && taskState === BatchProgram.BondState.Bonded) || bondedResult
    readonly property bool _condFailed: _bond && taskState === BatchProgram.BondState.Error
    readonly property var _conditioned: ["finding", "wrongPid", "bonding", "bonded", "bondFailed"]
    readonly property real _shownY: parent ? parent.height - height - 10 : 0
    // The PIN goes to the clipboard only when the user asks, and leaves it
    // again after a minute: a bond that takes long offers the copy.
    property bool _pinOffered: false
    property bool _ready: false

    signal discardProduct()
    signal closing()

    function open() {
        state = "finding"
    }
    function close() {
        state = "hidden"
    }
    function notFound() {
        state = "notFound"
    }

    function evaluate() {
        const conditions = [_condFinding, _condWrongPid, _condBonding, _condBonded, _condFailed]
        for (let i = 0; i < conditions.length; ++i) {
            if (conditions[i]) {
                if (state !== _conditioned[i])
                    state = _conditioned[i]
                return
            }
        }
        if (_conditioned.indexOf(state) >= 0)
            state = ""
    }

    on_CondFindingChanged: evaluate()
    on_CondWrongPidChanged: evaluate()
    on_CondBondingChanged: evaluate()
    on_CondBondedChanged: evaluate()
    on_CondFailedChanged: evaluate()
    onStateChanged: {
        console.debug("QRLABELSTATE:", state)
        bondedResult = state === "bonded"
        if (state !== "bonding")
            _pinOffered = false
    }
    onTaskStateChanged: console.debug("QRLABEL_TASKSTATE:", taskState)
    onTaskChanged: console.debug("QRLABEL_TASK:", task)

    Component.onCompleted: {
        state = "hidden"
        _ready = true
    }

    width: parent ? parent.width - 32 : 328
    height: width * 2 / 5 + (errorButton.visible ? errorButton.height : 0)
            + (copyPinButton.visible ? copyPinButton.height : 0) + (nameLabel.visible ? nameLabel.height : 0)
    padding: 16
    Material.elevation: 3
    Material.background: VStyle.backgroundPrimaryColor

    Timer {
        id: bondTimeout
        interval: 10000
        running: root.state === "finding"
        onTriggered: root.notFound()
    }
    Timer {
        id: bondingTimeout
        interval: VStyle.isIos ? 2000 : 10000
        running: root.state === "bonding"
        onTriggered: root._pinOffered = root.pin !== ""
    }
    Timer {
        id: waitAndClose
        interval: 1000
        running: root.state === "bonded"
        onTriggered: root.close()
    }

    Column {
        anchors.fill: parent

        Row {
            width: parent.width
            height: parent.height - (errorButton.visible ? errorButton.height : 0)
                    - (copyPinButton.visible ? copyPinButton.height : 0)
            spacing: 8

            Column {
                width: parent.width - (symbolBox.visible ? symbolBox.width + parent.spacing : 0)
                VLabel {
                    id: nameLabel
                    objectName: "nameLabel"
                    width: parent.width
                    font.pixelSize: 16
                    font.bold: true
                    text: root._entryName
                    visible: text !== "" && text !== root._entrySerial
                }
                VLabel {
                    objectName: "serialLabel"
                    width: parent.width
                    font.pixelSize: 16
                    font.bold: true
                    text: "S/N: " + root.serial
                }
                VLabel {
                    objectName: "pinLabel"
                    width: parent.width
                    font.pixelSize: 16
                    font.bold: true
                    text: "PIN: " + root.pin
                    visible: root.pin !== ""
                }
                VLabel {
                    id: stateLabel
                    objectName: "stateLabel"
                    width: parent.width
                    font.pixelSize: 14
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: text !== ""
                    text: ""
                }
            }

            Rectangle {
                id: symbolBox
                objectName: "symbolBox"
                width: 64
                height: 64
                color: "white"
                visible: root.hasQr
                Image {
                    id: qrImage
                    objectName: "qrImage"
                    anchors.fill: parent
                    sourceSize: Qt.size(64, 64)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/theme/ic_kx_qr.svg"
                    opacity: 1
                    visible: opacity > 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
                IconFont {
                    id: resultIcon
                    objectName: "resultIcon"
                    anchors.centerIn: parent
                    size: 64
                    name: "check_circle"
                    color: Material.color(Material.LightGreen, Material.Shade500)
                    opacity: 0
                    visible: opacity > 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
            }
        }

        Button {
            id: copyPinButton
            objectName: "copyPinButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root._pinOffered && root.state === "bonding"
            text: qsTr("Copy PIN")
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: PlatformHelper.shareSecret(root.pin)
        }

        Button {
            id: errorButton
            objectName: "errorButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: false
            text: qsTr("Continue")
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: {
                root.discardProduct()
                root.close()
            }
        }
    }

    states: [
        State {
            name: "hidden"
            PropertyChanges {
                target: root
                y: root.parent ? root.parent.height + root.height + 30 : 0
            }
            PropertyChanges {
                target: qrImage
                opacity: 0
            }
            PropertyChanges {
                target: resultIcon
                opacity: 1
            }
        },
        State {
            name: "finding"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Finding product...")
            }
        },
        State {
            name: "wrongPid"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Wrong product")
            }
            PropertyChanges {
                target: qrImage
                opacity: 0
            }
            PropertyChanges {
                target: resultIcon
                opacity: 1
                name: "error"
            }
            PropertyChanges {
                target: errorButton
                visible: true
            }
        },
        State {
            name: "bonding"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Bonding...")
            }
        },
        State {
            name: "bonded"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Product added")
            }
            PropertyChanges {
                target: qrImage
                opacity: 0
            }
            PropertyChanges {
                target: resultIcon
                opacity: 1
            }
        },
        State {
            name: "bondFailed"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Bonding failed")
            }
            PropertyChanges {
                target: qrImage
                opacity: 0
            }
            PropertyChanges {
                target: resultIcon
                opacity: 1
                name: "error"
            }
            PropertyChanges {
                target: errorButton
                visible: true
            }
        },
        State {
            name: "notFound"
            PropertyChanges {
                target: root
                y: root._shownY
            }
            PropertyChanges {
                target: stateLabel
                text: qsTr("Product not found")
            }
            PropertyChanges {
                target: qrImage
                opacity: 0
            }
            PropertyChanges {
                target: resultIcon
                opacity: 1
                name: "bluetooth_disabled"
                color: "red"
            }
            PropertyChanges {
                target: errorButton
                visible: true
            }
        }
    ]

    transitions: [
        Transition {
            from: "hidden"
            to: "finding"
            enabled: root._ready
            // The texts are there while the card slides up, not after.
            PropertyAction {
                target: stateLabel
                property: "text"
            }
            PropertyAction {
                targets: [qrImage, resultIcon]
                property: "opacity"
            }
            NumberAnimation {
                target: root
                property: "y"
                duration: 500
                easing.type: Easing.InSine
            }
        },
        Transition {
            to: "hidden"
            enabled: root._ready
            SequentialAnimation {
                NumberAnimation {
                    target: root
                    property: "y"
                    duration: 500
                    easing.type: Easing.InSine
                }
                ScriptAction {
                    script: root.closing()
                }
            }
        }
    ]
}
