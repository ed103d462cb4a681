import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "StarterBatteryVoltages.js" as StarterVoltages

// Starts, stops or skips the converter's emergency charge of the starter
// battery. A start needs the starter battery's voltage and a fresh tick of
// the acknowledgement each time; the converter runs the charge and its
// countdowns itself, and this dialog follows its state while open.
VMessageDialog {
    id: root

    // The converter's item set, handed over by the button that opens this.
    property var items: null

    readonly property int stateEmergencyCharging: 0xF3
    readonly property int stateEmergencyBlocked: 0xF2
    readonly property var _ec: items ? items.emergency_charge : null
    readonly property var _control: _ec ? _ec.emergencyChargeControl : null
    readonly property bool isEnabled: _control !== null && _control.valid && (Number(_control.value) & 2) !== 0
    readonly property int _state: items && items.live_data.state.valid ? Number(items.live_data.state.value) : -1
    readonly property bool isCharging: _state === stateEmergencyCharging
    readonly property bool isBlocked: _state === stateEmergencyBlocked
    readonly property bool _idle: !isCharging && !isBlocked
    readonly property bool _voltageKnown: _ec !== null && _ec.batteryVoltage.valid
    readonly property var chargeVoltage: _ec ? _ec.inputSetpoint.value : undefined
    readonly property var chargeCurrent: {
        if (!items)
            return undefined
        var out = Number(items.settings.outputCurrentLimit.value)
        var input = Number(items.settings.inputCurrentLimit.value)
        var half = Number(items.live_data.highCurrent.value) / 2
        return Math.min(out, input, half)
    }
    property bool adviseIsAccepted: false
    property var voltageList: []

    function getDisabledReasons() {
        var reasons = []
        if (!items)
            return reasons
        if (items.settings.deviceFunction.valid && Number(items.settings.deviceFunction.value) === 1)
            reasons.push(qsTr("The function is set to power supply, change it to enable emergency charging."))
        if (items.settings.mode.valid && Number(items.settings.mode.value) === 0x04)
            reasons.push(qsTr("The charger is disabled on settings, enable it to activate emergency charging."))
        return reasons
    }

    function _message() {
        if (!isEnabled) {
            var reasons = getDisabledReasons()
            return reasons.length > 0 ? reasons.join("<br><br>") : qsTr("Emergency charge not available")
        }
        if (isCharging)
            return qsTr("The emergency charge is in progress. Do you want to stop it?")
        if (isBlocked)
            return qsTr("The charger is disabled to reduce load on the starter battery.")
        return qsTr("The auxiliary battery will be used to charge the starter battery. This process takes 15 minutes, followed by a 5-minute waiting period.")
    }

    function _warning() {
        if (isBlocked)
            return qsTr("<b>The vehicle may not start, skip the countdown and restart the emergency charge if necessary.</b>")
        if (_voltageKnown) {
            // Unknown figures read "--" rather than "NaN" or "undefined".
            var v = chargeVoltage === undefined || chargeVoltage === null || !isFinite(Number(chargeVoltage))
                    ? "--" : String(Number(chargeVoltage))
            var i = chargeCurrent === undefined || !isFinite(chargeCurrent) ? "--" : String(chargeCurrent)
            return qsTr("<b>Starter battery charging will be initiated at %1V, with a maximum charge current of %2A, as long as the auxiliary battery conditions allow.</b>").arg(v).arg(i)
        }
        return qsTr("<b>Select the starter battery voltage to continue</b>")
    }

    function _rebuildVoltages() {
        voltageList = items ? StarterVoltages.entries(items.settings.inputVoltageRangeMin,
                                                      items.settings.inputVoltageRangeMax) : []
        voltageModel.clear()
        for (var i = 0; i < voltageList.length; ++i)
            voltageModel.append(voltageList[i])
    }

    function _indexOfVoltage() {
        if (!_voltageKnown)
            return -1
        for (var i = 0; i < voltageList.length; ++i) {
            if (voltageList[i].value === Number(_ec.batteryVoltage.value))
                return i
        }
        return -1
    }

    Component.onCompleted: _rebuildVoltages()
    onItemsChanged: _rebuildVoltages()
    Connections {
        target: root.items ? root.items.settings.inputVoltageRangeMin : null
        function onValueChanged() { root._rebuildVoltages() }
        function onValidChanged() { root._rebuildVoltages() }
    }
    Connections {
        target: root.items ? root.items.settings.inputVoltageRangeMax : null
        function onValueChanged() { root._rebuildVoltages() }
        function onValidChanged() { root._rebuildVoltages() }
    }

    title: isCharging ? qsTr("Stop emergency charge") : isBlocked ? qsTr("Waiting") : qsTr("Start emergency charge")
    text: _message()

    onAccepted: {
        if (!(adviseIsAccepted || isCharging || isBlocked) || !_control)
            return
        _control.setValue(isBlocked || isCharging ? 2 : 3)
    }
    // Closing starts the next opening without the tick, even when it comes
    // back before the closing transition is over.
    onAboutToHide: adviseIsAccepted = false
    onAboutToShow: adviseIsAccepted = false

    ListModel {
        id: voltageModel
    }

    RowLayout {
        objectName: "voltageRow"
        Layout.fillWidth: true
        visible: root._idle && root.isEnabled && !root._voltageKnown && root.voltageList.length > 1

        VLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: VStyle.isDesktop ? 15 : 16
            text: qsTr("Starter battery voltage:")
        }
        Button {
            objectName: "selectVoltageButton"
            flat: true
            Layout.preferredHeight: 60
            Layout.maximumWidth: 250
            text: qsTr("Select")
            onClicked: voltageDialog.open()
            background: Rectangle {
                color: "transparent"
                radius: 3
                border.width: 1
                border.color: VStyle.dividerLineColor
                anchors.fill: parent
                anchors.margins: 7
            }
        }
    }

    Rectangle {
        objectName: "warningBox"
        Layout.fillWidth: true
        Layout.preferredHeight: warningRow.implicitHeight + 24
        visible: !root.isCharging && root.isEnabled
        color: "transparent"
        radius: 6
        border.color: VStyle.tamseloAccentColor

        RowLayout {
            id: warningRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            IconFont {
                name: "warning"
                size: 32
                color: VStyle.tamseloAccentColor
            }
            VLabel {
                objectName: "warningText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                font.pixelSize: VStyle.isDesktop ? 15 : 16
                text: root._warning()
            }
        }
    }

    DialogRadioButtons {
        id: voltageDialog
        objectName: "voltageDialog"
        title: qsTr("Input voltage setpoint")
        model: voltageModel
        currentIndex: root._indexOfVoltage()
        onAboutToShow: currentIndex = root._indexOfVoltage()
        onClosed: currentIndex = root._indexOfVoltage()
        onAccepted: {
            var entry = currentIndex >= 0 ? voltageModel.get(currentIndex) : null
            if (entry && root._ec)
                root._ec.batteryVoltage.setValue(entry.value)
        }
    }

    footer: ColumnLayout {
        spacing: 0

        CheckBox {
            id: adviseBox
            objectName: "adviseBox"
            Layout.leftMargin: 16
            visible: root._idle && root.isEnabled
            checked: root.adviseIsAccepted
            text: qsTr("I understand the feature.")
            font.pixelSize: VStyle.isDesktop ? 14 : 15
            onToggled: root.adviseIsAccepted = checked
        }
        DialogButtonBox {
            Layout.fillWidth: true
            alignment: Qt.AlignRight
            Material.background: "transparent"

            Button {
                objectName: "cancelButton"
                flat: true
                text: qsTr("Cancel")
                Material.foreground: VStyle.dialogButtonTextColor
                onClicked: root.reject()
            }
            Button {
                objectName: "okButton"
                flat: true
                visible: root.adviseIsAccepted || !root._idle
                enabled: !root._idle || root._voltageKnown
                text: root.isCharging ? qsTr("STOP") : root.isBlocked ? qsTr("SKIP") : qsTr("START")
                Material.foreground: VStyle.dialogButtonTextColor
                onClicked: root.accept()
            }
        }
    }
}
