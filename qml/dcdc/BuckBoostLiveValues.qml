import QtQuick
import QtQuick.Layouts
import qml

// The live values of a Quendo XS converter's page: output and input always,
// the battery temperature and the alternator data only in charger mode and
// only while the converter has them.
ColumnLayout {
    id: root

    property var items: null
    property bool inChargerMode: false

    readonly property var _live: items ? items.live_data : null
    readonly property bool _alternatorShown: _live !== null && (_live.alternatorVoltage.valid || _live.alternatorTemp.valid
                                                                || _live.alternatorSpeed.valid)

    spacing: 16

    LiveDataSection {
        objectName: "outputSection"
        description: qsTr("Output")
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.outputVoltage : null
        }
        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: root._live ? root._live.outputCurrent : null
        }
        IconValueRow {
            description: qsTr("Power")
            source: "qrc:/theme/ic_battery_power.svg"
            item: root._live ? root._live.outputPower : null
        }
    }

    LiveDataSection {
        objectName: "inputSection"
        description: qsTr("Input")
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.inputVoltage : null
        }
        IconValueRow {
            objectName: "inputCurrentRow"
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: root._live ? root._live.inputCurrent : null
        }
        IconValueRow {
            objectName: "inputPowerRow"
            description: qsTr("Power")
            source: "qrc:/theme/ic_battery_power.svg"
            item: root._live ? root._live.inputPower : null
        }
    }

    LiveDataSection {
        objectName: "batterySection"
        description: qsTr("Battery")
        visible: root.inChargerMode && root._live !== null && root._live.batteryTemp.valid
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: root._live ? root._live.batteryTemp : null
        }
    }

    LiveDataSection {
        objectName: "alternatorSection"
        description: qsTr("Alternator")
        visible: root.inChargerMode && root._alternatorShown
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            visible: root._live !== null && root._live.alternatorVoltage.valid
            item: root._live ? root._live.alternatorVoltage : null
        }
        IconValueRow {
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            visible: root._live !== null && root._live.alternatorTemp.valid
            item: root._live ? root._live.alternatorTemp : null
        }
        IconValueRow {
            objectName: "alternatorSpeedRow"
            description: qsTr("Speed")
            source: "qrc:/theme/ic_timeline_white.svg"
            visible: root._live !== null && root._live.alternatorSpeed.valid
            item: root._live ? root._live.alternatorSpeed : null
        }
    }
}
