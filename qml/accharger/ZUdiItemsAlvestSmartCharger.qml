import QtQml
import qml

// The Alvest smart charger's items: the smart charger's, a relay group, and
// capabilities that are fixed for the family rather than reported.
ZUdiItemsSmartCharger {
    id: root

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: root._p("/Settings/Relay/0/Mode") }
        readonly property ZUdiItem relayMinimumClosedTime: ZUdiItem { bind: root._p("/Settings/Relay/0/MinimumClosedTime") }
        readonly property ZUdiItem relayOffDelay: ZUdiItem { bind: root._p("/Settings/Relay/0/RelayOffDelay") }
        readonly property ZUdiItem relayLowVoltage: ZUdiItem { bind: root._p("/Settings/Relay/0/LowVoltage") }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem { bind: root._p("/Settings/Relay/0/LowVoltageClear") }
        readonly property ZUdiItem relayHighVoltage: ZUdiItem { bind: root._p("/Settings/Relay/0/HighVoltage") }
        readonly property ZUdiItem relayHighVoltageClear: ZUdiItem { bind: root._p("/Settings/Relay/0/HighVoltageClear") }
        readonly property ZUdiItem relayHighBatteryTemperature: ZUdiItem { bind: root._p("/Settings/Relay/0/HighBatteryTemperature") }
        readonly property ZUdiItem relayHighBatteryTemperatureClear: ZUdiItem { bind: root._p("/Settings/Relay/0/HighBatteryTemperatureClear") }
    }

    Component.onCompleted: {
        var c = capabilities
        var remark = productRecord && productRecord.remark ? String(productRecord.remark) : ""
        if (remark.indexOf("Rev2") !== -1)
            c.hasRepeatedAbsorptionDisable.setValue(1)
        c.hasFullCurrentRange.setValue(1)
        c.hasRebulkVoltage.setValue(1)
        c.hasRebulkCurrent.setValue(0)
        c.hasReconditionPercentage.setValue(1)
        c.hasOffMode.setValue(1)
        c.hasRebulkOffsetVoltage.setValue(1)
        c.hasTailCurrent.setValue(1)
        c.hasLowBatteryTempCutOff.setValue(1)
        live_data.bulkMaxTimeDefault.setValue(600)
    }
}
