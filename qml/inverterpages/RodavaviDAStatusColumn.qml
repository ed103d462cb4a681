import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The Status tab of a QF unit: its state, why it or its AC input is off, the
// PV inverter's values in PV-inverter-only mode over a gateway, else the AC
// input and output phases, solar, trackers and battery, then the load output
// and the relay. Writes nothing but the relay state in manual relay mode.
ColumnLayout {
    id: root

    // The device page: its items, prefix and the reason handlers and drawers.
    property var page: null

    readonly property var items: page ? page.items : null
    readonly property var _live: items ? items.live_data : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property bool _pvi: page !== null && page.showPvInverterData
    readonly property bool _multi: items !== null && items.isMultiPhase === true
    readonly property int phase: items && items.system_settings.systemAcPhase.valid
                                 ? Number(items.system_settings.systemAcPhase.value) : -1
    readonly property int countdown: _live && _live.acInConnectCountdown.valid ? Number(_live.acInConnectCountdown.value) : 0
    // The longest wait seen since the countdown was last 0.
    property int maxWaitingTime: 0
    readonly property bool _output2Shown: !_pvi && _live !== null && _live.activeInput.valid
                                          && Number(_live.activeInput.value) !== 0 && _live.acIn1L1Voltage.valid
    readonly property int trackerCount: _live && _live.nrOfTrackers.valid && Number(_live.nrOfTrackers.value) > 1
                                        ? Math.min(Number(_live.nrOfTrackers.value), 4) : 0

    function _valid(name) {
        return _live !== null && _live[name].valid
    }

    function _anyValid(names) {
        for (var i = 0; i < names.length; ++i) {
            if (_valid(names[i]))
                return true
        }
        return false
    }

    // Derived from power and voltage: shown only while both readings are in.
    function _current(power, voltage) {
        if (!power || !voltage || !power.valid || !voltage.valid)
            return undefined
        var p = Number(power.value)
        var v = Number(voltage.value)
        return p > 0 && v > 0 ? p / v : 0
    }

    function _pick(base, suffix) {
        if (!_live)
            return null
        return _live[base + (phase === 0 ? "L1" : phase === 1 ? "L2" : "L3") + suffix]
    }

    onCountdownChanged: maxWaitingTime = countdown > 0 ? Math.max(maxWaitingTime, countdown) : 0
    Component.onCompleted: maxWaitingTime = countdown

    spacing: 16

    SystemState {
        id: unitState
        bind: Utils.path(root.page ? root.page.bindPrefix : "", "/State")
    }

    LiveDataSection {
        objectName: "statusSection"
        Layout.fillWidth: true
        description: qsTr("Status")
        IconValueRow {
            objectName: "stateRow"
            Layout.fillWidth: true
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            text: unitState.item.valid && unitState.text !== "" ? unitState.text : "--"
        }
    }

    LiveDataSection {
        id: showOffReasonSection
        objectName: "showOffReasonSection"
        Layout.fillWidth: true
        description: qsTr("Off reasons")
        visible: root.page !== null && root.page.deviceOffReasonsHandler.offReasonValue !== 0
        IconButtonRow {
            objectName: "showOffReasonButton"
            Layout.fillWidth: true
            flat: true
            Material.elevation: 0
            iconName: "info"
            iconColor: VStyle.titleTextColor
            text: root.page ? root.page.whyIsTheDeviceOffText : ""
            onClicked: root.page.deviceOffReasonsHandler.showOffReasonPopupAlarm(root.page.offReasonPanel)
        }
    }

    LiveDataSection {
        id: gridDisconnectSection
        objectName: "gridDisconnectSection"
        Layout.fillWidth: true
        description: qsTr("AC input disconnected")
        visible: (root.page !== null && root.page.showGridDisconnectReason) || root.countdown > 0
        IconValueRow {
            objectName: "connectingRow"
            Layout.fillWidth: true
            description: qsTr("Connecting")
            source: "qrc:/theme/ic_clock.svg"
            visible: root.countdown > 0
            text: Utils.secondsToString(root.countdown)
        }
        Rectangle {
            id: gridConnectWaitingItem
            objectName: "gridConnectWaitingItem"
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            Layout.bottomMargin: 16
            Layout.preferredHeight: 5
            visible: root.countdown > 0
            color: VStyle.primaryColor
            Rectangle {
                objectName: "waitingBar"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height - 2
                width: root.maxWaitingTime > 0
                       ? Math.max(0, Math.floor(parent.width * root.countdown / root.maxWaitingTime) - 3) : 0
                color: "#DDFFFFFF"
            }
        }
        IconButtonRow {
            objectName: "gridDisconnectButton"
            Layout.fillWidth: true
            flat: true
            Material.elevation: 0
            iconName: "info"
            iconColor: VStyle.titleTextColor
            visible: root.page !== null && root.page.showGridDisconnectReason
            text: qsTr("Why is AC In disconnected?")
            onClicked: root.page.gridDisconnectNotifications.showPopupAlarm(root.page.gridDisconnectionReasonPanel,
                                                                            root.page.gridDisconnectReasonValue)
        }
    }

    LiveDataSectionGrid {
        objectName: "pviGeneralDataSection"
        Layout.fillWidth: true
        columns: 2
        visible: root._pvi
        description: qsTr("General")
        IconValueGridItem {
            description: qsTr("Status")
            text: {
                var s = root._live && root._live.pviStatusCode.valid ? Number(root._live.pviStatusCode.value) : -1
                var texts = [qsTr("Startup 0"), qsTr("Startup 1"), qsTr("Startup 2"), qsTr("Startup 3"), qsTr("Startup 4"),
                             qsTr("Startup 5"), qsTr("Startup 6"), qsTr("Running"), qsTr("Standby"), qsTr("Boot loading"),
                             qsTr("Error")]
                return s >= 0 && s < texts.length ? texts[s] : "--"
            }
        }
        IconValueGridItem {
            description: qsTr("Position")
            text: {
                var p = root._live && root._live.pviPosition.valid ? Number(root._live.pviPosition.value) : -1
                var texts = [qsTr("AC input 1"), qsTr("AC output"), qsTr("AC input 2")]
                return p >= 0 && p < texts.length ? texts[p] : "--"
            }
        }
    }
    LiveDataSectionGrid {
        objectName: "pviAcTotalsDataSection"
        Layout.fillWidth: true
        columns: 2
        visible: root._pvi
        description: qsTr("AC Totals")
        IconValueGridItem {
            description: qsTr("Energy Forward")
            source: "qrc:/theme/ic_ac_power.svg"
            item: root._live ? root._live.pviAcEnergyForward : null
        }
        IconValueGridItem {
            description: qsTr("Power")
            source: "qrc:/theme/ic_ac_power.svg"
            item: root._live ? root._live.pviPower : null
        }
    }
    Repeater {
        model: 3
        delegate: LiveDataSectionGrid {
            id: pviPhase
            required property int index
            readonly property string l: "L" + (index + 1)
            readonly property var names: ["pviAc" + l + "Voltage", "pviAc" + l + "Current", "pviAc" + l + "Power",
                                          "pviAc" + l + "EnergyForward"]
            objectName: "pvi" + l + "DataSection"
            Layout.fillWidth: true
            columns: 2
            visible: root._pvi && root._anyValid(names)
            description: qsTr("AC Phase L%1").arg(index + 1)
            IconValueGridItem {
                description: qsTr("Voltage")
                source: "qrc:/theme/ic_ac_voltage.svg"
                item: root._live ? root._live[pviPhase.names[0]] : null
            }
            IconValueGridItem {
                description: qsTr("Current")
                source: "qrc:/theme/ic_ac_power.svg"
                item: root._live ? root._live[pviPhase.names[1]] : null
            }
            IconValueGridItem {
                description: qsTr("Power")
                source: "qrc:/theme/ic_ac_power.svg"
                item: root._live ? root._live[pviPhase.names[2]] : null
            }
            IconValueGridItem {
                description: qsTr("Energy Forward")
                source: "qrc:/theme/ic_ac_power.svg"
                item: root._live ? root._live[pviPhase.names[3]] : null
            }
        }
    }

    Repeater {
        objectName: "acInputSections"
        model: 3
        delegate: InverterAcPhaseSection {
            required property int index
            readonly property string l: "L" + (index + 1)
            objectName: "input" + l + "Section"
            visible: !root._pvi && root._valid("acIn1" + l + "Voltage")
                     && (index > 0 || (root._caps !== null && root._caps.isInverterCharger.value === true))
            description: index === 0 ? (root._multi ? qsTr("AC Input (L1)") : qsTr("AC Input"))
                                     : qsTr("AC Input (L%1)").arg(index + 1)
            power: root._live ? root._live["acIn1" + l + "Power"] : null
            voltage: root._live ? root._live["acIn1" + l + "Voltage"] : null
            current: root._live ? root._live["acIn1" + l + "Current"] : null
            frequency: root._live ? root._live["acIn1" + l + "Frequency"] : null
        }
    }

    InverterAcPhaseSection {
        objectName: "acOutput1Section"
        visible: root.phase !== -1 && !root._pvi && root._valid("acOutPower")
        description: {
            var inputs = root._live && root._live.nrOfAcInputs.valid ? Number(root._live.nrOfAcInputs.value) : 0
            var title = root._output2Shown || inputs === 0 ? qsTr("AC Output 1") : qsTr("AC Output 1 + 2")
            return root._multi ? title + qsTr(" (L%1)").arg(root.phase + 1) : title
        }
        power: root._pick("acOut", "Power")
        voltage: root._pick("acOut", "Voltage")
        current: root._pick("acOut", "Current")
        frequency: root._pick("acOut", "Frequency")
    }

    Repeater {
        model: 3
        delegate: InverterAcPhaseSection {
            required property int index
            readonly property string l: "L" + (index + 1)
            objectName: index === 0 ? "acOutput2Section" : "acOutput2Section" + l
            visible: root._output2Shown && root._valid("acIn1" + l + "Voltage")
            description: index === 0 ? (root._multi ? qsTr("AC Output 2 (L1)") : qsTr("AC Output 2"))
                                     : qsTr("AC Output 2 (L%1)").arg(index + 1)
            power: root._live ? root._live["acIn1" + l + "Power"] : null
            voltage: root._live ? root._live["acIn1" + l + "Voltage"] : null
            current: root._live ? root._live["acIn1" + l + "Current"] : null
            frequency: root._live ? root._live["acIn1" + l + "Frequency"] : null
        }
    }

    LiveDataSectionGrid {
        objectName: "solarSection"
        Layout.fillWidth: true
        columns: 2
        visible: !root._pvi && root.items !== null && root.page.hasSolar
        description: qsTr("Solar")
        IconValueGridItem {
            objectName: "pvPower"
            description: qsTr("Power")
            source: "qrc:/theme/ic_panel_power.svg"
            item: ZUdiItem { value: root._valid("pvPower") ? root._live.pvPower.value : 0; unit: "W"; decimals: 0 }
        }
        IconValueGridItem {
            objectName: "pvVoltage"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_pv_voltage.svg"
            visible: root._valid("pvVoltage")
            item: root._live ? root._live.pvVoltage : null
        }
        IconValueGridItem {
            id: pvCurrentCell
            objectName: "pvCurrent"
            readonly property var amps: root._live ? root._current(root._live.pvPower, root._live.pvVoltage) : undefined
            description: qsTr("Current")
            source: "qrc:/theme/ic_pv_current.svg"
            visible: amps !== undefined
            item: ZUdiItem { value: pvCurrentCell.amps; unit: "A"; decimals: 1 }
        }
        IconValueGridItem {
            objectName: "networkTotalPower"
            description: qsTr("Network total power")
            source: "qrc:/theme/ic_pv_voltage.svg"
            visible: root._valid("linkPvPower") || (root.page !== null && root.page.isDemoProduct)
            // Without link power the total is not available (the value -1).
            text: root._valid("linkPvPower") ? root._live.linkPvPower.text : "--"
        }
    }

    Repeater {
        objectName: "trackerSections"
        model: root._pvi ? 0 : root.trackerCount
        delegate: LiveDataSectionGrid {
            id: tracker
            required property int index
            readonly property int k: index + 1
            readonly property var name: root._live ? root._live["pvNameTr" + k] : null
            readonly property var enabledItem: root._live ? root._live["pvEnabledTr" + k] : null
            readonly property ZUdiItem voltage: root._live ? root._live["pvVoltageTr" + k] : null
            readonly property ZUdiItem power: root._live ? root._live["pvPowerTr" + k] : null
            readonly property var amps: root._current(power, voltage)
            objectName: "trackerSection" + k
            Layout.fillWidth: true
            columns: 2
            // The device's own name, shown as plain text.
            description: name && name.valid ? String(name.value) : qsTr("Solar %1").arg(k)
            visible: !(enabledItem && enabledItem.valid && !enabledItem.value)
            IconValueGridItem {
                objectName: "trVoltage"
                description: qsTr("Voltage")
                source: "qrc:/theme/ic_pv_voltage.svg"
                item: tracker.voltage
            }
            IconValueGridItem {
                objectName: "trPower"
                description: qsTr("Power")
                source: "qrc:/theme/ic_panel_power.svg"
                item: tracker.power
            }
            IconValueGridItem {
                description: qsTr("Current")
                source: "qrc:/theme/ic_pv_current.svg"
                visible: tracker.amps !== undefined
                item: ZUdiItem { value: tracker.amps; unit: "A"; decimals: 1 }
            }
        }
    }

    LiveDataSectionGrid {
        objectName: "batterySection"
        Layout.fillWidth: true
        columns: 2
        visible: !root._pvi && root._anyValid(["batteryVoltage", "batteryCurrent", "soc", "batteryTemp",
                                               "batteryRippleVoltage"])
        description: qsTr("Battery")
        IconValueGridItem {
            objectName: "batteryVoltageIconItem"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.batteryVoltage : null
        }
        IconValueGridItem {
            objectName: "batteryCurrentIconItem"
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: root._live ? root._live.batteryCurrent : null
        }
        IconValueGridItem {
            objectName: "batterySocIconItem"
            description: qsTr("SOC")
            source: "qrc:/theme/ic_battery_soc.svg"
            visible: root._valid("soc")
            text: root._live ? root._live.soc.text : "--"
        }
        IconValueGridItem {
            objectName: "batteryTemperatureIconItem"
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            visible: root._valid("batteryTemp")
            item: root._live ? root._live.batteryTemp : null
        }
        IconValueGridItem {
            objectName: "batteryRippleVoltageIconItem"
            description: qsTr("Ripple Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.batteryRippleVoltage : null
        }
    }

    InverterOutputsSections {
        Layout.fillWidth: true
        items: root.items
    }

    Item {
        objectName: "spacer"
        Layout.fillWidth: true
        Layout.preferredHeight: 64
    }
}
