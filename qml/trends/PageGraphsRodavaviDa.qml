import QtQuick
import qml

// The Trends tab of a QF inverter/charger: live values only, the solar and
// battery series a solar charger offers, then the AC side.
PageGraphs {
    id: root

    readonly property string solar1CustomName: solar.solar1CustomName
    readonly property string solar2CustomName: solar.solar2CustomName
    readonly property string solar3CustomName: solar.solar3CustomName
    readonly property string solar4CustomName: solar.solar4CustomName

    readonly property ChargerTrendSeries solar: ChargerTrendSeries {
        items: root.items
    }

    readonly property GraphItem acInVoltageGraph: GraphItem {
        label: solar.isValid("acIn1L1Power") ? qsTr("AC In Voltage") : ""
        rawValue: solar.valueOf("acIn1L1Voltage")
        unit: solar.unitOf("acIn1L1Voltage")
        numDecimals: 0
        enabled: solar.isValid("acIn1L1Voltage")
    }
    readonly property GraphItem acInPowerGraph: GraphItem {
        label: solar.isValid("acIn1L1Power") ? qsTr("AC In Power") : ""
        rawValue: solar.valueOf("acIn1L1Power")
        unit: solar.unitOf("acIn1L1Power")
        numDecimals: 0
        enabled: solar.isValid("acIn1L1Power")
    }
    readonly property GraphItem acOutPowerGraph: GraphItem {
        label: qsTr("AC Out Power")
        rawValue: solar.valueOf("acOutPower")
        unit: solar.unitOf("acOutPower")
        numDecimals: 0
    }
    readonly property GraphItem acOutVoltageGraph: GraphItem {
        label: qsTr("AC Out Voltage")
        rawValue: solar.valueOf("acOutVoltage")
        unit: solar.unitOf("acOutVoltage")
        numDecimals: 0
    }
    // The series after the battery's; the HS family lists a shorter AC part.
    property list<GraphItem> acGraphs: [acInVoltageGraph, acInPowerGraph, acOutPowerGraph, acOutVoltageGraph]

    // A reconnected device starts with fresh live lines.
    onConnectedChanged: if (connected) graphsOverview.resetGraphs()

    productFamily: "RodavaviDa"

    graphsOverview.inputGraphs: [solar.voltage]
        .concat(solar.asArray(solar.trackerVoltages))
        .concat([solar.current])
        .concat(solar.asArray(solar.trackerCurrents))
        .concat([solar.power])
        .concat(solar.asArray(solar.trackerPowers))
        .concat([solar.batteryVoltage, solar.batteryCurrent, solar.batteryTemperature])
        .concat(solar.asArray(acGraphs))
}
