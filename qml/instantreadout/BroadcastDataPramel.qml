import QtQml
import qml

// Instant readout of the lithium batteries: voltage, temperature, balancer
// and the highest, average and lowest cell, with the battery's alarm and
// error bits. Cells at the edge of the range the battery reports show as
// beyond it.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsPramel alarmsAndErrors: AlarmsAndErrorsPramel {
        drawer: null
    }
    readonly property ZUdiItem bmsFlags: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Bms/Flags")
    }
    readonly property ZUdiItem slFlags: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Errors/PramelErrors")
    }
    readonly property ZUdiItem pid: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    readonly property var product: pid.valid ? Products.getDeviceDetails(pid.value) : null
    readonly property real lowerVoltageLimit: 2.6
    readonly property real higherVoltageLimit: 2.6 + 1.26
    // The battery reports the range's ends as such, in hundredths of a volt:
    // the top code decodes to 3.86, which the sum above misses by its last
    // bit, so the readings are compared at that resolution, any other
    // hundredth counting as in range.
    readonly property bool cellVoltUnderLimits: sameReading(minMaxHelper.lowest, lowerVoltageLimit)
    readonly property bool cellVoltOverLimits: sameReading(minMaxHelper.highest, higherVoltageLimit)

    function sameReading(volts, limit) {
        return volts !== undefined && Math.round(volts * 100) === Math.round(limit * 100)
    }
    readonly property string cellVoltUnderLimitsText: "<2.61"
    readonly property string cellVoltOverLimitsText: ">3.85"

    readonly property QtObject minMaxHelper: QtObject {
        id: minMax
        readonly property int numberOfCells: root.product && root.product.model
                                             && String(root.product.model).indexOf("24") !== -1 ? 8 : 4
        readonly property var cells: [cell0, cell1, cell2, cell3, cell4, cell5, cell6, cell7]
        readonly property ZUdiItem cell0: ZUdiItem { bind: Utils.optPath(0 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/0/Voltage") }
        readonly property ZUdiItem cell1: ZUdiItem { bind: Utils.optPath(1 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/1/Voltage") }
        readonly property ZUdiItem cell2: ZUdiItem { bind: Utils.optPath(2 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/2/Voltage") }
        readonly property ZUdiItem cell3: ZUdiItem { bind: Utils.optPath(3 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/3/Voltage") }
        readonly property ZUdiItem cell4: ZUdiItem { bind: Utils.optPath(4 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/4/Voltage") }
        readonly property ZUdiItem cell5: ZUdiItem { bind: Utils.optPath(5 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/5/Voltage") }
        readonly property ZUdiItem cell6: ZUdiItem { bind: Utils.optPath(6 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/6/Voltage") }
        readonly property ZUdiItem cell7: ZUdiItem { bind: Utils.optPath(7 < minMax.numberOfCells, root.bindPrefix, "/Dc/0/7/Voltage") }
        readonly property var stats: {
            let highest = 0
            let lowest = Number.POSITIVE_INFINITY
            let sum = 0
            for (let i = 0; i < numberOfCells; ++i) {
                const v = cells[i].value
                if (v === undefined || v === null)
                    return { "highest": undefined, "lowest": undefined, "average": undefined }
                const n = Number(v)
                highest = Math.max(highest, n)
                lowest = Math.min(lowest, n)
                sum += n
            }
            return { "highest": highest, "lowest": lowest, "average": sum / numberOfCells }
        }
        readonly property var highest: stats.highest
        readonly property var lowest: stats.lowest
        readonly property var average: stats.average
    }

    function balancerText(item) {
        if (!item.valid)
            return "--"
        switch (Number(item.value)) {
        case 0:
            return qsTr("Unknown")
        case 1:
            return qsTr("Balanced")
        case 2:
            return qsTr("Balancing")
        case 3:
            return qsTr("Imbalance")
        }
        return "--"
    }

    function getAlarms() {
        return collectAlarms(null, null, null, null, [{ "item": bmsFlags, "map": alarmsAndErrors.bmsFlags },
                                                      { "item": slFlags, "map": alarmsAndErrors.slFlags }])
    }

    values: [
        BroadcastDataValue {
            id: voltage
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        },
        BroadcastDataValue {
            id: balancer
            name: qsTr("Cell balance")
            bind: Utils.path(root.bindPrefix, "/Balancer/Status")
            text: root.balancerText(balancer._own)
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("Highest cell")
            item: ZUdiItem {
                value: root.minMaxHelper.highest
                valid: value !== undefined
                unit: "V"
                decimals: 2
            }
            text: root.cellVoltOverLimits ? root.cellVoltOverLimitsText + "V" : item.text
            show: item.valid && voltage.show
            icon: "qrc:/theme/ic_cell_highest_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Average cell")
            item: ZUdiItem {
                value: root.minMaxHelper.average
                valid: value !== undefined
                unit: "V"
                decimals: 2
            }
            text: root.cellVoltOverLimits || root.cellVoltUnderLimits ? "--" : item.text
            show: item.valid && voltage.show
            icon: "qrc:/theme/ic_cell_average_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Lowest cell")
            item: ZUdiItem {
                value: root.minMaxHelper.lowest
                valid: value !== undefined
                unit: "V"
                decimals: 2
            }
            text: root.cellVoltUnderLimits ? root.cellVoltUnderLimitsText + "V" : item.text
            show: item.valid && voltage.show
            icon: "qrc:/theme/ic_cell_lowest_solid_gray.svg"
        }
    ]
}
