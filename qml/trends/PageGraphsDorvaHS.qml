import QtQuick
import qml

// The Trends tab of an HS inverter/charger: the QF page under its own key,
// with one AC input power for the whole input.
PageGraphsRodavaviDa {
    id: root

    readonly property GraphItem acInTotalPowerGraph: GraphItem {
        label: root.solar.isValid("acIn1Power") ? qsTr("AC In Power") : ""
        rawValue: root.solar.valueOf("acIn1Power")
        unit: root.solar.unitOf("acIn1Power")
        numDecimals: 0
        enabled: root.solar.isValid("acIn1Power")
    }

    productFamily: "DorvaHS"
    acGraphs: [acInTotalPowerGraph, acOutPowerGraph]
}
