import QtQuick
import QtQuick.Layouts
import qml

// The bank behind a battery-management system on its Battery tab: the
// balancer and the bank's error, the extreme cells and which battery and
// cell they are in, and the bank's configuration.
LiveDataSection {
    id: section
    objectName: "bankSection"

    // The battery tab: the bank's error, how it reads the items and whether
    // the bank's configuration is worth showing.
    property var page: null
    // The tab's counts of batteries and of cells per battery.
    property ZUdiItem batteriesItem: null
    property ZUdiItem cellsItem: null

    Layout.fillWidth: true
    description: qsTr("Battery bank info")

    function _p(path) {
        return page ? page._p(path) : ""
    }
    function _count(item) {
        return page && page.isBatteryItemValid(item) ? String(Number(item.value)) : item ? item.invalidText : ""
    }
    function _cellId(idItem, lowTile, highTile, valueItem) {
        return page ? page.minMaxCellIdString(idItem, lowTile.text, highTile.text, valueItem.invalidText) : ""
    }

    ZUdiItem { id: batteriesSeries; bind: section._p("/System/BatteriesSeries") }
    ZUdiItem { id: batteriesParallel; bind: section._p("/System/BatteriesParallel") }
    ZUdiItem {
        id: balancerStatus
        bind: section._p("/Balancer/Status")
        text: section.page ? section.page.getBalancerStatusText(value) : ""
    }
    ZUdiItem { id: minCellVoltage; bind: section._p("/System/MinCellVoltage"); unit: "V"; decimals: 2 }
    ZUdiItem { id: maxCellVoltage; bind: section._p("/System/MaxCellVoltage"); unit: "V"; decimals: 2 }
    ZUdiItem {
        id: minCellTemperature
        bind: section._p("/System/MinCellTemperature")
        unit: TemperatureUnitConverter.getDisplayUnitString()
        decimals: 1
        unitConverter: TemperatureUnitConverter
    }
    ZUdiItem {
        id: maxCellTemperature
        bind: section._p("/System/MaxCellTemperature")
        unit: TemperatureUnitConverter.getDisplayUnitString()
        decimals: 1
        unitConverter: TemperatureUnitConverter
    }
    ZUdiItem { id: minVoltageCellId; bind: section._p("/System/MinVoltageCellId") }
    ZUdiItem { id: maxVoltageCellId; bind: section._p("/System/MaxVoltageCellId") }
    ZUdiItem { id: minTemperatureCellId; bind: section._p("/System/MinTemperatureCellId") }
    ZUdiItem { id: maxTemperatureCellId; bind: section._p("/System/MaxTemperatureCellId") }

    GridLayout {
        Layout.fillWidth: true
        columns: 1
        IconValueGridItem {
            objectName: "balancerStatusTile"
            description: qsTr("Balancer status")
            item: balancerStatus
        }
        IconValueGridItem {
            objectName: "bankErrorTile"
            description: qsTr("Error")
            visible: section.page !== null && section.page.bankErrorString !== ""
            text: section.page ? section.page.bankErrorString : ""
        }
    }
    Item { Layout.preferredHeight: 4 }
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        IconValueGridItem {
            id: minVoltageTile
            objectName: "minCellVoltageTile"
            description: qsTr("Min cell voltage")
            text: minCellVoltage.value === 655.35 ? minCellVoltage.invalidText : minCellVoltage.formattedText()
            subitem: ZUdiItem {
                invalidText: ""
                text: section._cellId(minVoltageCellId, minVoltageTile, maxVoltageTile, minCellVoltage)
            }
        }
        IconValueGridItem {
            id: maxVoltageTile
            objectName: "maxCellVoltageTile"
            description: qsTr("Max cell voltage")
            text: maxCellVoltage.value === 655.35 ? maxCellVoltage.invalidText : maxCellVoltage.formattedText()
            subitem: ZUdiItem {
                invalidText: ""
                text: section._cellId(maxVoltageCellId, minVoltageTile, maxVoltageTile, maxCellVoltage)
            }
        }
        IconValueGridItem {
            id: minTempTile
            objectName: "minCellTemperatureTile"
            description: qsTr("Min cell temperature")
            text: minCellTemperature.value === 382.2 ? minCellTemperature.invalidText
                                                      : minCellTemperature.formattedText()
            subitem: ZUdiItem {
                invalidText: ""
                text: section._cellId(minTemperatureCellId, minTempTile, maxTempTile, minCellTemperature)
            }
        }
        IconValueGridItem {
            id: maxTempTile
            objectName: "maxCellTemperatureTile"
            description: qsTr("Max cell temperature")
            text: maxCellTemperature.value === 382.2 ? maxCellTemperature.invalidText
                                                      : maxCellTemperature.formattedText()
            subitem: ZUdiItem {
                invalidText: ""
                text: section._cellId(maxTemperatureCellId, minTempTile, maxTempTile, maxCellTemperature)
            }
        }
        IconValueGridItem {
            objectName: "batteriesTile"
            visible: section.page !== null && section.page.showBatteryConfigDetails
            description: qsTr("Batteries")
            text: section._count(section.batteriesItem)
        }
        IconValueGridItem {
            objectName: "batteryCellsTile"
            visible: section.page !== null && section.page.showBatteryConfigDetails
            description: qsTr("Battery cells")
            text: section._count(section.cellsItem)
        }
        IconValueGridItem {
            objectName: "batteriesSeriesTile"
            visible: section.page !== null && section.page.showBatteryConfigDetails
            description: qsTr("Batteries in series")
            text: section._count(batteriesSeries)
        }
        IconValueGridItem {
            objectName: "batteriesParallelTile"
            visible: section.page !== null && section.page.showBatteryConfigDetails
            description: qsTr("Batteries in parallel")
            text: section._count(batteriesParallel)
        }
    }
    FlatButton {
        objectName: "balancerInfoButton"
        Layout.fillWidth: true
        text: qsTr("More info about balancer status")
        iconName: "info"
        visible: !!section.page && !!section.page.items && !!section.page.items.live_data
                 && !!section.page.items.live_data.balancerStatus && section.page.items.live_data.balancerStatus.valid
        onClicked: section.page.showBalancerInformation(section.page.balanceDrawer)
    }
}
