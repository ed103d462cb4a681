import QtQuick
import QtQuick.Layouts
import qml

// The live-data column of the EV charging station's page: controls, the
// actual power, the connected vehicle and the session statistics. Rows of
// groups that the station's item set lacks stay hidden.
ColumnLayout {
    id: root

    property var page: null
    property var items: null

    readonly property var _live: items && items.live_data ? items.live_data : null
    readonly property var _ev: items && items.ev_data ? items.ev_data : null
    readonly property var _general: items && items.general ? items.general : null
    readonly property bool _manual: page !== null && page.isManualMode
    readonly property bool _auto: page !== null && page.isAutoMode
    readonly property bool _scheduled: page !== null && page.isScheduledMode

    function _number(item, fallback) {
        return item && item.valid && item.value !== undefined && item.value !== null && isFinite(Number(item.value))
                ? Number(item.value) : fallback
    }

    spacing: 16

    LiveDataSection {
        objectName: "controlsSection"
        Layout.fillWidth: true
        description: qsTr("Controls")

        IconValueRowButton {
            id: startStopRow
            objectName: "startStopRow"
            Layout.fillWidth: true
            description: qsTr("Start/Stop")
            source: "qrc:/theme/ic_relay.svg"
            item: root._live ? root._live.startStop : null
            readonly property int _allowed: root._number(root._live ? root._live.isStopAllowed : null, -1)
            visible: item !== null && item.valid
            enabled: visible
            text: item !== null && item.valid ? (_allowed === 0 ? qsTr("Start") : qsTr("Stop")) : "--"
            onClicked: {
                if (_allowed === 0)
                    item.setValue(1)
                else if (_allowed === 1)
                    item.setValue(0)
            }
        }

        IconValueRowComboBox {
            objectName: "modeRow"
            Layout.fillWidth: true
            description: qsTr("Charging Mode")
            source: "qrc:/theme/ic_mode.svg"
            item: root._live ? root._live.mode : null
            visible: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Manual"); value: 0 }
                ListElement { text: QT_TR_NOOP("Auto"); value: 1 }
                ListElement { text: QT_TR_NOOP("Scheduled"); value: 2 }
            }
        }

        IconValueRowSpinBox {
            objectName: "manualCurrentRow"
            Layout.fillWidth: true
            description: qsTr("Charging current")
            source: "qrc:/theme/ic_charge_current.svg"
            item: root._live ? root._live.manualcurrent : null
            visible: root._manual
            enabled: visible
            decimals: 0
            unit: "A"
            dialogDescription: qsTr("Manual set point for the charging current.")
            from: root._number(root._general ? root._general.minCurrent : null, 6)
            to: root._number(root._general ? root._general.maxCurrent : null, 32)
            stepSize: 1
        }

        IconValueRow {
            objectName: "autoCurrentRow"
            Layout.fillWidth: true
            description: qsTr("Charging current")
            source: "qrc:/theme/ic_charge_current.svg"
            item: root._live ? root._live.autocurrent : null
            visible: root._auto || root._scheduled
            text: {
                var v = root._number(item, NaN)
                return isNaN(v) ? "--A" : v.toFixed(root._auto ? 2 : 0) + "A"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    currentInfo.text = root._auto
                            ? qsTr("In Auto mode, the charging current value is defined by the EVCS.")
                            : qsTr("In Scheduled mode, the charging current value is set in the scheduler settings.")
                    currentInfo.open()
                }
            }
        }
    }

    LiveDataSection {
        objectName: "powerSection"
        Layout.fillWidth: true
        description: qsTr("Actual charging values")

        IconValueRow {
            objectName: "powerRow"
            Layout.fillWidth: true
            description: qsTr("Power")
            source: "qrc:/theme/ic_battery_power.svg"
            item: root._live ? root._live.powerTotal : null
        }
    }

    LiveDataSection {
        objectName: "evSection"
        Layout.fillWidth: true
        description: qsTr("EV Integration: ") + (root._ev && root._ev.name.valid ? String(root._ev.name.value) : "")
        visible: root._number(root._ev ? root._ev.instanceId : null, -1) > -1

        IconValueRow {
            objectName: "evStateRow"
            Layout.fillWidth: true
            description: qsTr("Charging state")
            source: "qrc:/theme/ic_charge_state.svg"
            item: root._ev ? root._ev.state : null
            text: root.items && root.items.chargingStateText !== undefined ? root.items.chargingStateText : ""
            visible: text !== ""
        }
        IconValueRow {
            objectName: "evSocRow"
            Layout.fillWidth: true
            description: qsTr("SOC")
            source: "qrc:/theme/ic_battery_soc.svg"
            item: root._ev ? root._ev.soc : null
        }
        IconValueRow {
            objectName: "evTargetSocRow"
            Layout.fillWidth: true
            description: qsTr("Target SOC")
            source: "qrc:/theme/ic_battery_soc.svg"
            item: root._ev ? root._ev.targetSoc : null
        }
        IconValueRow {
            objectName: "evRangeRow"
            Layout.fillWidth: true
            description: qsTr("Range")
            source: "qrc:/theme/ic_distance_range.svg"
            item: root._ev ? root._ev.range : null
        }
        IconValueRow {
            objectName: "evLastUpdateRow"
            Layout.fillWidth: true
            description: qsTr("Last update")
            source: "qrc:/theme/ic_clock.svg"
            item: root._ev ? root._ev.lastUpdate : null
            // Worked out when the time stamp changes; no timer ages it.
            text: item !== null && page !== null ? page._lastUpdateText(item) : "--"
        }
    }

    LiveDataSection {
        objectName: "sessionSection"
        Layout.fillWidth: true
        description: qsTr("Session statistics")

        IconValueRow {
            objectName: "startInRow"
            Layout.fillWidth: true
            description: qsTr("Start charging in")
            source: "qrc:/theme/ic_battery_time.svg"
            item: root._live ? root._live.startIn : null
            visible: root._number(item, 0) !== 0
            text: item !== null && item.valid ? Utils.secondsToString(item.value) : "--"
        }
        IconValueRow {
            objectName: "stopInRow"
            Layout.fillWidth: true
            description: qsTr("Stop charging in")
            source: "qrc:/theme/ic_battery_time.svg"
            item: root._live ? root._live.stopIn : null
            visible: root._number(item, 0) !== 0
            text: item !== null && item.valid ? Utils.secondsToString(item.value) : "--"
        }
        IconValueRow {
            objectName: "sessionTimeRow"
            Layout.fillWidth: true
            description: qsTr("Session time")
            source: "qrc:/theme/ic_battery_time.svg"
            item: root._live ? root._live.sessionTime : null
            text: item !== null && item.valid ? Utils.secondsToString(item.value) : ""
        }
        IconValueRow {
            objectName: "sessionEnergyRow"
            Layout.fillWidth: true
            description: qsTr("Session energy")
            iconName: "ev_station"
            item: root._live ? root._live.sessionEnergy : null
            text: page !== null ? page._fixed(item, 2, "kWh") : "--kWh"
        }
        IconValueRow {
            objectName: "sessionCostRow"
            Layout.fillWidth: true
            description: qsTr("Session cost")
            iconName: "monetization_on"
            item: root._live ? root._live.sessionCost : null
            text: page !== null ? page._fixed(item, 2, "") : "--"
        }
        IconValueRow {
            objectName: "sessionSavedCostRow"
            Layout.fillWidth: true
            description: qsTr("Session saved cost")
            iconName: "monetization_on"
            item: root._live ? root._live.sessionSavedCost : null
            text: page !== null ? page._fixed(item, 2, "") : "--"
        }
        IconValueRow {
            objectName: "totalEnergyRow"
            Layout.fillWidth: true
            description: qsTr("Total Energy")
            iconName: "power"
            item: root._live ? root._live.totalEnergy : null
            text: page !== null ? page._fixed(item, 2, "kWh") : "--kWh"
        }
    }

    VMessageDialog {
        id: currentInfo
        objectName: "currentInfoDialog"
        title: qsTr("Charging current")
    }
}
