import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The status list of the modular BMS page: the device's mode with the
// button that changes it, its state and error and why it is off; whether
// charging and discharging are allowed, with an info button that asks the
// page for the reasons; and the battery.
ColumnLayout {
    id: column
    objectName: "statusColumn"

    // The device page: its item set, its modes and its off-reason drawer.
    property var page: null
    readonly property var _items: page ? page._items : null
    readonly property var _live: page ? page._live : null
    readonly property bool ngLayout: page !== null && page.ngLayout

    // Which reasons to show: "allowToCharge" or "allowToDischarge".
    signal offReasonsRequested(string reasons)

    function _yesNo(item) {
        return page ? page._yesNo(item) : "-"
    }

    spacing: 16

    LiveDataSection {
        objectName: "deviceStateSection"
        description: qsTr("Device State")
        Layout.fillWidth: true

        IconValueRow {
            objectName: "modeRow"
            height: 56
            source: "qrc:/theme/ic_mode.svg"
            visible: column._items !== null && column._items.settings.mode.valid
            description: column.ngLayout ? qsTr("Mode")
                                       : qsTr("Mode: ") + " " + (column._items ? column._items.settings.mode.text : "")
            text: column.ngLayout && column._items ? column._items.settings.mode.text : ""
            valueRightMargin: modeButton.visible ? modeButton.width + 8 : 0

            VButton {
                id: modeButton
                objectName: "modeButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Material.elevation: 1
                Material.foreground: VStyle.titleTextColor
                Material.background: VStyle.devicePaneColor
                visible: column.ngLayout
                         ? column._items !== null && column._live.deviceOffReasonRemoteInput.value !== 1
                         : !(column._items !== null && column._live.deviceOffReasonRemoteInput.value === 1)
                text: column._items && column._items.settings.mode.value === column.page.modeOn ? qsTr("Turn OFF")
                                                                                    : qsTr("Turn ON")
                onClicked: column.page.modeButtonPressed()
            }
        }
        IconValueRow {
            objectName: "stateRow"
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            item: column._live ? column._live.bmsState : null
        }
        IconButtonRow {
            objectName: "whyOffRow"
            text: qsTr("Why is the device off?")
            iconName: "info"
            iconColor: "white"
            width: parent ? parent.width : 0
            visible: column._items !== null && column._live.bmsState.valid
                     && (column._live.bmsState.value === 12 || column._items.settings.mode.value === column.page.modeOff)
                     && Number(column._live.deviceOffReason.value) > 0
            onClicked: column._items.checkDeviceOffReason(column.page.offReasonPanel)
        }
        IconValueRow {
            objectName: "errorRow"
            description: qsTr("Error")
            source: "qrc:/theme/ic_battery_status.svg"
            item: column._live ? column._live.bmsError : null
            visible: item !== null && item.valid && Number(item.value) !== 0 && item.text !== ""
        }
    }

    LiveDataSection {
        objectName: "bmsStateSection"
        description: qsTr("BMS State")
        Layout.fillWidth: true

        IconValueRow {
            objectName: "allowToChargeRow"
            description: qsTr("Allowed to charge")
            source: "qrc:/theme/ic_state.svg"
            text: column._yesNo(column._live ? column._live.allowToCharge : null)
            showInfoButton: column._live !== null && column._live.allowToCharge.valid
                            && Number(column._live.allowToCharge.value) !== 1
            onInfoClicked: column.offReasonsRequested("allowToCharge")
        }
        IconValueRow {
            objectName: "allowToDischargeRow"
            description: qsTr("Allowed to discharge")
            source: "qrc:/theme/ic_state.svg"
            text: column._yesNo(column._live ? column._live.allowToDischarge : null)
            showInfoButton: column._live !== null && column._live.allowToDischarge.valid
                            && Number(column._live.allowToDischarge.value) !== 1
            onInfoClicked: column.offReasonsRequested("allowToDischarge")
        }
    }

    LiveDataSection {
        objectName: "batterySection"
        description: qsTr("Battery")
        Layout.fillWidth: true

        IconValueRow {
            objectName: "voltageRow"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: column._live ? column._live.batteryVoltage : null
        }
        IconValueRow {
            objectName: "currentRow"
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: column._live ? column._live.batteryCurrent : null
        }
        IconValueRow {
            objectName: "powerRow"
            description: qsTr("Power")
            source: "qrc:/theme/ic_battery_power.svg"
            item: column._live ? column._live.batteryPower : null
        }
        IconValueRow {
            objectName: "consumedRow"
            description: qsTr("Consumed Ah")
            source: "qrc:/theme/ic_battery_amphours.svg"
            item: column._live ? column._live.consumedAmphours : null
        }
        IconValueRow {
            objectName: "timeRemainingRow"
            description: qsTr("Time remaining")
            source: "qrc:/theme/ic_battery_time.svg"
            text: column.page ? column.page.timeRemainingText() : "--"
        }
    }
}
