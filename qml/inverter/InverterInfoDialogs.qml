import QtQuick
import qml

// The two explanations an overview gives when a PV inverter shares the AC
// output: what the PV inverter bubble stands for and why the loads carry no
// value. Each dialog is made on its first use and kept.
Item {
    id: root

    property VMessageDialog gridInverterDialog: null
    property VMessageDialog acLoadsDialog: null

    function openGridInverter() {
        if (!gridInverterDialog)
            gridInverterDialog = gridInverterComponent.createObject(root)
        gridInverterDialog.open()
    }

    function openAcLoads() {
        if (!acLoadsDialog)
            acLoadsDialog = acLoadsComponent.createObject(root)
        acLoadsDialog.open()
    }

    Component {
        id: gridInverterComponent
        VMessageDialog {
            objectName: "gridInverterDialog"
            title: qsTr("Grid Inverter")
            text: qsTr("A PV inverter is detected on the AC output and its power output is not measured. The PV inverter production feeds the AC loads, and if there is a surplus it is used to charge the battery.")
        }
    }
    Component {
        id: acLoadsComponent
        VMessageDialog {
            objectName: "acLoadsDialog"
            title: qsTr("AC Load")
            text: qsTr("Because there is a PV inverter in the AC line it is not possible to determine the total power used by the AC loads.")
        }
    }
}
