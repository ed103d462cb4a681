import QtQuick
import qml

// Where a charge cycle stands: the state's picture and title, a row of
// stage dots lit up to the present stage, and a sentence on the state. It
// takes plain inputs from its host and binds no item of its own.
Item {
    id: root

    property int state: 0
    property bool showIcon: true
    property bool showTest: true
    property bool showRecondition: true
    property bool showStorage: true
    // Accepted from hosts; the row looks the same either way.
    property bool showRepeatedAbsorption: false
    property bool isLithiumBattery: false
    property string offDescription: qsTr("Charge is disabled.")
    property string reconditionText: qsTr("Recondition charge")
    // The host's emergency-charge countdown group (timeChargingRemaining,
    // timeBlockedRemaining); chargers without one leave it empty.
    property var emergencyChargeItems: null

    readonly property int off: 0
    readonly property int fault: 2
    readonly property int bulk: 3
    readonly property int absorption: 4
    readonly property int float_: 5
    readonly property int storage: 6
    readonly property int recondition: 7
    readonly property int psu: 11
    readonly property int emergencyChargeBlocked: 0xF2
    readonly property int emergencyCharge: 0xF3
    readonly property int repAbs: 0xF6
    readonly property int autoRecondition: 0xF7
    readonly property int caldrin: 0xF8
    readonly property int pre_test: 0xF9
    readonly property int test: 0xFB
    readonly property int externalControl: 0xFC

    readonly property string _chargingLeft: _countdown(emergencyChargeItems ? emergencyChargeItems.timeChargingRemaining : null)
    readonly property string _blockedLeft: _countdown(emergencyChargeItems ? emergencyChargeItems.timeBlockedRemaining : null)
    readonly property var _record: _recordOf(state, showRecondition, isLithiumBattery, offDescription, reconditionText,
                                             _chargingLeft, _blockedLeft)
    readonly property int dotCount: 3 + (showTest ? 1 : 0) + (showRecondition ? 1 : 0) + (showStorage ? 1 : 0)
    // Codes without a stage row keep their code as position; they light no dot either.
    readonly property int presentIndex: _record.state < 0 || _record.state >= 0xF0 ? -1
                                                                                    : (showTest ? _record.state : _record.state - 1)
    readonly property bool stageRowShown: state !== emergencyChargeBlocked && state !== emergencyCharge
                                          && state !== externalControl

    implicitHeight: 188 + description.implicitHeight
    // Down to the last line of the sentence as it wraps at this width, for a
    // host that must keep it clear of what lies below.
    readonly property alias contentHeight: column.height

    function getState() {
        return _record
    }

    function _countdown(item) {
        return item && item.valid ? Utils.secondsToString(item.value) : ""
    }

    function _rec(position, icon, text, description) {
        return { "state": position, "icon": icon, "text": text, "description": description }
    }

    function _recordOf(code, withRecondition, lithium, offText, reconText, chargingLeft, blockedLeft) {
        var late = withRecondition ? 0 : 1
        var absorptionIcon = "ic_kpl_battery_absorption.svg"
        var bulkIcon = "ic_kpl_battery_bulk.svg"
        switch (code) {
        case off:
            return _rec(-1, bulkIcon, qsTr("Off"), offText)
        case fault:
            return _rec(-1, bulkIcon, qsTr("Fault"), qsTr("An error occurred."))
        case psu:
            return _rec(-1, "ic_psu_mode.svg", qsTr("Power Supply Mode"),
                        qsTr("Output voltage is kept constant and current limited to the configured values on the settings page."))
        case pre_test:
        case test:
            return _rec(0, "ic_kpl_battery_test.svg", qsTr("Test stage"),
                        qsTr("Test if the battery can accept charge, even if the battery is fully discharged."))
        case bulk:
        case caldrin:
            return _rec(1, bulkIcon, qsTr("Bulk charge"),
                        qsTr("Battery is charging with maximum current until absorption voltage is reached. At the end of bulk charge battery is %1% charged and ready for use.").arg(lithium ? 95 : 80))
        case absorption:
            return _rec(2, absorptionIcon, qsTr("Absorption charge"),
                        qsTr("Battery is charging at constant voltage and with decreasing current until it is fully charged."))
        case recondition:
        case autoRecondition:
            return _rec(3, absorptionIcon, reconText,
                        qsTr("Battery is charging with low current up to a higher voltage at the end of the absorption phase."))
        case float_:
            return _rec(4 - late, "ic_kpl_battery_float.svg", qsTr("Float"),
                        qsTr("Keep battery at constant voltage and fully charged."))
        case storage:
            return _rec(5 - late, "ic_kpl_battery_storage.svg", qsTr("Storage"),
                        qsTr("Keeps the battery at reduced constant voltage to limit gassing and corrosion. Slow self-discharge is prevented by an automatic weekly refresh of the battery with a short absorption charge."))
        case repAbs:
            return _rec(5 - late, absorptionIcon, qsTr("Repeated absorption"),
                        qsTr("Prevent low self-discharge is by an automatic refresh of the battery with a short absorption charge."))
        case externalControl:
            return _rec(externalControl, absorptionIcon, qsTr("External control"), "")
        case emergencyCharge:
            return _rec(emergencyCharge, "ic_emergency_charge_mode.svg", qsTr("Emergency charge<br>"),
                        qsTr("Starter battery is being charged from the auxiliary battery.")
                        + qsTr("<br><br>Remaining: %1").arg(chargingLeft))
        case emergencyChargeBlocked:
            return _rec(emergencyChargeBlocked, "ic_battery_ready.svg", qsTr("Battery ready"),
                        qsTr("The battery is ready to start the engine. The device will resume normal operation shortly.")
                        + qsTr("<br><br>Remaining: %1").arg(blockedLeft))
        }
        // A host without a state passes -1: nothing is known, nothing is lit.
        if (code < 0)
            return _rec(-1, bulkIcon, qsTr("Unknown state"), "")
        return _rec(1, bulkIcon, qsTr("Bulk charge"),
                    qsTr("Battery is charging with maximum current until absorption voltage is reached. At the end of bulk charge battery is  80% charged and ready for use."))
    }

    // The row animates only forward: the segment leaving the previous dot
    // grows, the new dot fades in; anything else changes at once.
    property int _shownIndex: -1
    property int _animFrom: -1
    property int _animTo: -1

    function _follow() {
        var next = presentIndex
        if (next > _shownIndex) {
            _animFrom = _shownIndex
            _animTo = next
        } else {
            _animFrom = -1
            _animTo = -1
        }
        _shownIndex = next
    }

    onPresentIndexChanged: _follow()
    Component.onCompleted: {
        _shownIndex = presentIndex
        _animFrom = -1
        _animTo = -1
    }

    Column {
        id: column
        width: parent.width
        spacing: 5

        Image {
            id: picture
            objectName: "statePicture"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.showIcon
            height: visible ? 98 : 0
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 98
            source: "qrc:/theme/" + root._record.icon
        }

        Text {
            id: title
            objectName: "stateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            font.pixelSize: 32
            font.weight: Font.Light
            color: VStyle.titleTextColor
            text: root._record.text
        }

        Item {
            id: stageRow
            objectName: "stageRow"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width * 0.8
            height: 10
            opacity: root.stageRowShown ? 1 : 0
            readonly property real cellWidth: root.dotCount > 1 ? (width - 10) / (root.dotCount - 1) : width

            Repeater {
                model: root.dotCount

                Item {
                    id: cell
                    required property int index
                    readonly property bool lit: root._shownIndex >= index
                    readonly property bool completed: root._shownIndex > index
                    x: index * stageRow.cellWidth
                    width: index === root.dotCount - 1 ? 10 : stageRow.cellWidth
                    height: 10

                    Rectangle {
                        objectName: "track" + cell.index
                        visible: cell.index < root.dotCount - 1
                        x: 10
                        y: 4
                        width: cell.width - 10
                        height: 2
                        color: "black"
                        opacity: 0.3
                    }

                    Rectangle {
                        objectName: "fill" + cell.index
                        visible: cell.index < root.dotCount - 1
                        x: 10
                        y: 4
                        height: 2
                        color: "white"
                        width: cell.completed ? cell.width - 10 : 0

                        Behavior on width {
                            enabled: cell.index === root._animFrom
                            NumberAnimation { duration: 250; easing.type: Easing.InOutCubic }
                        }
                    }

                    Rectangle {
                        objectName: "dot" + cell.index
                        width: 10
                        height: 10
                        radius: 5
                        color: cell.lit ? "white" : "black"
                        opacity: cell.lit ? 1 : 0.3

                        Behavior on color {
                            enabled: cell.index === root._animTo
                            ColorAnimation { duration: 500 }
                        }
                        Behavior on opacity {
                            enabled: cell.index === root._animTo
                            NumberAnimation { duration: 500 }
                        }
                    }
                }
            }
        }

        Text {
            id: description
            objectName: "stateDescription"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: 18
            color: VStyle.titleTextColor
            text: root._record.description
        }
    }
}
