import QtQuick
import QtQuick.Layouts
import qml

// The "BMS State" section of a compact BMS status column: whether charging
// and discharging are allowed, the alternator and Ziviru+ outputs of the
// 12-200, the external signal, the heater and the development values. A
// row whose output is off has an info button that asks the page for the
// reasons.
LiveDataSection {
    id: bmsState
    objectName: "bmsStateSection"

    // The device page: its item set and how it reads the items.
    property var page: null
    readonly property var _items: page ? page._items : null
    readonly property var _live: page ? page._live : null
    readonly property var _settings: page ? page._settings : null

    // Which reasons to show: "allowToCharge", "allowToDischarge",
    // "alternatorCharge", "system", "systemDischarge" or "systemCharge".
    signal offReasonsRequested(string reasons)

    function _valid(item) {
        return page ? page._valid(item) : false
    }
    function _raw(item) {
        return page ? page._raw(item) : 0
    }

    description: qsTr("BMS State")
    Layout.fillWidth: true
    Layout.topMargin: 10

    readonly property bool rezurOva: bmsState._items !== null && bmsState._items.isRezurOva
    readonly property var _charge2: bmsState._live ? bmsState._live.systemChargeOffReason : null
    readonly property var _discharge: bmsState._live ? bmsState._live.systemDischargeOffReason : null
    readonly property bool bothZiviru: bmsState._valid(_charge2) && bmsState._valid(_discharge)
                                       && (bmsState._raw(_charge2) === 0) === (bmsState._raw(_discharge) === 0)

    IconValueRow {
        objectName: "allowToChargeRow"
        description: qsTr("Allowed to charge")
        source: "qrc:/theme/ic_state.svg"
        text: bmsState.page ? bmsState.page.allowedText(bmsState._live ? bmsState._live.allowToCharge : null, false)
                             : "-"
        showInfoButton: text === qsTr("No")
        onInfoClicked: bmsState.offReasonsRequested("allowToCharge")
    }
    IconValueRow {
        objectName: "allowToDischargeRow"
        description: qsTr("Allowed to discharge")
        source: "qrc:/theme/ic_state.svg"
        text: bmsState.page ? bmsState.page.allowedText(bmsState._live ? bmsState._live.allowToDischarge : null, true)
                             : "-"
        showInfoButton: text === qsTr("No")
        onInfoClicked: bmsState.offReasonsRequested("allowToDischarge")
    }
    IconValueRow {
        readonly property bool percentage: bmsState._valid(bmsState._live ? bmsState._live.loadCurrentPercentage : null)
                                           && Number(bmsState._live.loadCurrentPercentage.value) > 0
        objectName: "alternatorChargeRow"
        description: percentage ? qsTr("Alternator charge current") : qsTr("Alternator charging")
        source: "qrc:/theme/ic_charge_current.svg"
        visible: bmsState.rezurOva && bmsState._valid(bmsState._live.chargeOffReason)
        text: !bmsState._live ? "" : bmsState._raw(bmsState._live.chargeOffReason) !== 0
                            ? qsTr("Disabled")
                            : percentage ? bmsState._live.loadCurrentPercentage.text : qsTr("Enabled")
        showInfoButton: visible && text === qsTr("Disabled")
        onInfoClicked: bmsState.offReasonsRequested("alternatorCharge")
    }
    IconValueRow {
        objectName: "ziviruDischargeRow"
        description: qsTr("Ziviru+ discharging")
        source: "qrc:/theme/ic_state.svg"
        visible: bmsState.rezurOva && !bmsState.bothZiviru && bmsState._raw(bmsState._discharge) !== 0
        text: qsTr("Disabled")
        showInfoButton: visible
        onInfoClicked: bmsState.offReasonsRequested("systemDischarge")
    }
    IconValueRow {
        objectName: "ziviruChargeRow"
        description: qsTr("Ziviru+ charging")
        source: "qrc:/theme/ic_state.svg"
        visible: bmsState.rezurOva && !bmsState.bothZiviru && bmsState._raw(bmsState._charge2) !== 0
        text: qsTr("Disabled")
        showInfoButton: visible
        onInfoClicked: bmsState.offReasonsRequested("systemCharge")
    }
    IconValueRow {
        objectName: "ziviruRow"
        description: qsTr("Ziviru+")
        source: "qrc:/theme/ic_state.svg"
        visible: bmsState.rezurOva && bmsState.bothZiviru
        text: bmsState._raw(bmsState._charge2) !== 0 ? qsTr("Disabled") : qsTr("Enabled")
        showInfoButton: visible && text === qsTr("Disabled")
        onInfoClicked: bmsState.offReasonsRequested("system")
    }
    IconValueRow {
        objectName: "alternatorVoltageRow"
        description: qsTr("Alternator/Starter voltage")
        source: "qrc:/theme/ic_starter_battery.svg"
        item: bmsState._live ? bmsState._live.alternatorVoltage : null
        visible: bmsState.rezurOva && bmsState._valid(item)
    }
    IconValueRow {
        objectName: "ziviruVoltageRow"
        description: qsTr("Ziviru+ voltage")
        source: "qrc:/theme/ic_charge_current.svg"
        item: bmsState._live ? bmsState._live.systemVoltage : null
        visible: bmsState.rezurOva && bmsState._valid(item)
    }
    IconValueRow {
        objectName: "externalSignalRow"
        description: qsTr("External signal")
        source: "qrc:/theme/ic_relay.svg"
        text: bmsState.page ? bmsState.page.auxModeText(bmsState._settings ? bmsState._settings.auxOutputMode : null)
                             : "--"
        visible: bmsState._items !== null && bmsState._items.isNuvrelBms && !bmsState._items.isDevelopmentMode
                 && bmsState._settings.auxOutputMode.valid
    }
    IconValueRow {
        objectName: "heatingRow"
        description: qsTr("Battery heating")
        source: "qrc:/theme/ic_state.svg"
        visible: bmsState._live !== null && bmsState._valid(bmsState._live.heaterEnabled)
        text: visible && bmsState.page._on(bmsState._live.heaterEnabled) ? qsTr("On") : qsTr("Off")
    }
    IconValueRow {
        objectName: "fetTemperatureRow"
        description: qsTr("Fet Temperature")
        source: "qrc:/theme/ic_temperature.svg"
        item: bmsState._live ? bmsState._live.fetTemperature : null
        visible: bmsState._items !== null && bmsState._items.isNuvrelBms && bmsState._items.isDevelopmentMode
                 && bmsState._valid(item)
    }
    IconValueRow {
        objectName: "loadMinVoltageRow"
        description: qsTr("Load- Voltage")
        source: "qrc:/theme/ic_battery_voltage.svg"
        item: bmsState._live ? bmsState._live.loadMinVoltage : null
        visible: bmsState._items !== null && bmsState._items.isNuvrelBms && bmsState._items.isDevelopmentMode
                 && bmsState._valid(item)
    }
}
