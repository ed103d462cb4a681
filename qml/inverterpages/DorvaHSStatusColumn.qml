import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The Status tab of an HS unit: the totals, why it or its grid input is off,
// the battery, the load output and relay, then the input phases, the
// trackers and the output phases, folded until tapped. Writes nothing but
// the relay state in manual relay mode.
ColumnLayout {
    id: root

    // The device page: its items, prefix and the reason handlers and drawers.
    property var page: null

    readonly property var items: page ? page.items : null
    readonly property var _live: items ? items.live_data : null
    readonly property int trackerCount: _live && _live.nrOfTrackers.valid && Number(_live.nrOfTrackers.value) > 1
                                        ? Math.min(Number(_live.nrOfTrackers.value), 4) : 0

    spacing: 16

    SystemState {
        id: unitState
        bind: Utils.path(root.page ? root.page.bindPrefix : "", "/State")
    }

    LiveDataSection {
        id: general
        objectName: "generalSection"
        readonly property string stateText: unitState.item.valid && unitState.text !== "" ? unitState.text : "--"
        Layout.fillWidth: true
        description: qsTr("General")
        sectionBriefText: stateText

        IconValueRow {
            objectName: "stateRow"
            Layout.fillWidth: true
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            text: general.stateText
        }
        IconValueRow {
            objectName: "socRow"
            Layout.fillWidth: true
            description: qsTr("SOC")
            source: "qrc:/theme/ic_battery_soc.svg"
            visible: root._live !== null && root._live.soc.valid
            text: root._live ? root._live.soc.text : "--"
        }
        IconValueRow {
            objectName: "acInTotalRow"
            Layout.fillWidth: true
            description: qsTr("AC In Total")
            source: "qrc:/theme/ic_ac_power.svg"
            item: root._live ? root._live.acIn1Power : null
        }
        IconValueRow {
            objectName: "acOutTotalRow"
            Layout.fillWidth: true
            description: qsTr("AC Out Total")
            source: "qrc:/theme/ic_ac_power.svg"
            item: root._live ? root._live.acOutPower : null
        }
        IconValueRow {
            objectName: "pvTotalRow"
            Layout.fillWidth: true
            description: qsTr("PV Total")
            source: "qrc:/theme/ic_panel_power.svg"
            item: ZUdiItem {
                value: root._live && root._live.pvPower.valid ? root._live.pvPower.value : 0
                unit: "W"
                decimals: 0
            }
        }
    }

    LiveDataSection {
        objectName: "showOffReasonSection"
        Layout.fillWidth: true
        description: qsTr("Off reasons")
        visible: root.page !== null && root.page.deviceOffReasonsHandler.offReasonValue !== 0
        IconButtonRow {
            objectName: "showOffReasonButton"
            Layout.fillWidth: true
            flat: true
            Material.elevation: 0
            iconName: "info"
            iconColor: VStyle.titleTextColor
            text: root.page ? root.page.whyIsTheDeviceOffText : ""
            onClicked: root.page.deviceOffReasonsHandler.showOffReasonPopupAlarm(root.page.offReasonPanel)
        }
    }

    LiveDataSection {
        objectName: "gridDisconnectSection"
        Layout.fillWidth: true
        description: qsTr("Grid input is disconnected")
        visible: root.page !== null && root.page.showGridDisconnectReason
        IconButtonRow {
            objectName: "gridDisconnectButton"
            Layout.fillWidth: true
            flat: true
            Material.elevation: 0
            iconName: "info"
            iconColor: VStyle.titleTextColor
            text: qsTr("Why is AC In disconnected?")
            onClicked: root.page.gridDisconnectNotifications.showPopupAlarm(root.page.gridDisconnectionReasonPanel,
                                                                            root.page.gridDisconnectReasonValue)
        }
    }

    LiveDataSectionGrid {
        objectName: "batterySection"
        Layout.fillWidth: true
        columns: 2
        description: qsTr("Battery")
        sectionBriefText: (root._live ? root._live.batteryVoltage.text : "--") + " | "
                          + (root._live ? root._live.soc.text : "--")
        IconValueGridItem {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.batteryVoltage : null
        }
        IconValueGridItem {
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: root._live ? root._live.batteryCurrent : null
        }
        IconValueGridItem {
            description: qsTr("SOC")
            source: "qrc:/theme/ic_battery_soc.svg"
            visible: root._live !== null && root._live.soc.valid
            text: root._live ? root._live.soc.text : "--"
        }
        IconValueGridItem {
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            visible: root._live !== null && root._live.batteryTemp.valid
            item: root._live ? root._live.batteryTemp : null
        }
    }

    InverterOutputsSections {
        Layout.fillWidth: true
        items: root.items
        foldable: true
    }

    Repeater {
        model: 3
        delegate: InverterAcPhaseSection {
            required property int index
            readonly property string l: "L" + (index + 1)
            objectName: "acInput" + l + "Section"
            description: qsTr("AC Input L%1").arg(index + 1)
            foldable: true
            power: root._live ? root._live["acIn1" + l + "Power"] : null
            voltage: root._live ? root._live["acIn1" + l + "Voltage"] : null
            current: root._live ? root._live["acIn1" + l + "Current"] : null
            frequency: root._live ? root._live["acIn1" + l + "Frequency"] : null
        }
    }

    Repeater {
        objectName: "trackerSections"
        model: root.trackerCount
        delegate: LiveDataSectionGrid {
            id: tracker
            required property int index
            readonly property int k: index + 1
            readonly property var name: root._live ? root._live["pvNameTr" + k] : null
            readonly property var enabledItem: root._live ? root._live["pvEnabledTr" + k] : null
            readonly property ZUdiItem power: root._live ? root._live["pvPowerTr" + k] : null
            readonly property ZUdiItem amps: root._live ? root._live["pvCurrentTr" + k] : null
            objectName: "trackerSection" + k
            Layout.fillWidth: true
            columns: 2
            // The device's own name, shown as plain text.
            description: name && name.valid ? String(name.value) : qsTr("Solar %1").arg(k)
            visible: !(enabledItem && enabledItem.valid && !enabledItem.value)
            sectionBriefText: power ? power.text : "--"
            showDetails: false
            IconValueGridItem {
                description: qsTr("Voltage")
                source: "qrc:/theme/ic_pv_voltage.svg"
                item: root._live ? root._live["pvVoltageTr" + tracker.k] : null
            }
            IconValueGridItem {
                description: qsTr("Power")
                source: "qrc:/theme/ic_panel_power.svg"
                item: tracker.power
            }
            IconValueGridItem {
                description: qsTr("Current")
                source: "qrc:/theme/ic_pv_current.svg"
                visible: tracker.amps !== null && tracker.amps.valid
                item: tracker.amps
            }
        }
    }

    Repeater {
        model: 3
        delegate: InverterAcPhaseSection {
            required property int index
            readonly property string l: "L" + (index + 1)
            objectName: "acOutput" + l + "Section"
            description: qsTr("AC Output L%1").arg(index + 1)
            foldable: true
            power: root._live ? root._live["acOut" + l + "Power"] : null
            voltage: root._live ? root._live["acOut" + l + "Voltage"] : null
            current: root._live ? root._live["acOut" + l + "Current"] : null
            frequency: root._live ? root._live["acOut" + l + "Frequency"] : null
        }
    }
}
