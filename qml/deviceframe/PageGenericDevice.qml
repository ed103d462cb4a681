import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The page of the test applications: the temperature as its one live value,
// and a settings page with the smart-networking settings.
DevicePage {
    id: root

    // Parts of other areas of the program, by file name; absent while the
    // program does not have them.
    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    itemsComponent: ProductZUdiItems {
        id: genericItems
        bindPrefix: root.bindPrefix

        // Both values count for the live data being there: a device that
        // has neither still gets its page.
        readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
            readonly property ZUdiItem batteryTemp: ZUdiItem {
                bind: Utils.path(genericItems.bindPrefix, "/Dc/0/Temperature")
                decimals: 0
                unit: TemperatureUnitConverter.getDisplayUnitString()
                unitConverter: TemperatureUnitConverter
            }
            readonly property ZUdiItem uptime: ZUdiItem {
                bind: Utils.path(genericItems.bindPrefix, "/Uptime")
                text: valid ? Utils.secondsToString(value) : ""
            }
        }
        readonly property ZUdiItem batteryTemp: live_data.batteryTemp
        readonly property ZUdiItem uptime: live_data.uptime

        onBleNetworkCapableChanged: {
            if (bleNetworkCapable)
                allSettingsFetched = true
        }
    }

    settingsPage: PageSettingsGenericDevice {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        Loader {
            objectName: "networkingButton"
            anchors.fill: parent
            source: root._optional("ButtonDaRaruzNetworking.qml")
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.left: parent.left
            anchors.right: parent.right

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed
                sourceComponent: liveDataValues
            }
        }
    }

    Pane {
        id: landscapePane
        objectName: "landscapePane"
        anchors.right: parent.right
        height: parent.height
        width: VStyle.useLargeScreenLayout ? 360 : 0
        visible: VStyle.useLargeScreenLayout
        padding: 0
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
        }

        Loader {
            objectName: "sideLoader"
            width: landscapePane.width
            active: root.itemsLoadAllowed && VStyle.isLargeScreen
            sourceComponent: liveDataValues
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            id: valuesColumn
            objectName: "valuesColumn"
            spacing: 16

            LiveDataSection {
                IconValueRow {
                    objectName: "temperatureRow"
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    item: root.items ? root.items.batteryTemp : null
                    unit: TemperatureUnitConverter.getDisplayUnitString()
                    decimals: 0
                    text: item ? item.text : ""
                    visible: item !== null && item.valid
                    Layout.fillWidth: true
                }
            }
        }
    }
}
