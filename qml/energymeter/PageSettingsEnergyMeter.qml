import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The settings of an AC energy meter: its role and phases, its position for
// producers and consumers, how phase energies add into the totals, the LED
// pulse output, the phase-rotation alarm level and the current-transformer
// ratio; the Ethernet state and address, changed to DHCP or to a manual
// address through the meter's edit mode.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsEnergyMeter"

    property string bindPrefix: ""
    // The energy meter page that opened this one: its role groups.
    property var meterPage: null
    readonly property var product: items && items.common.productId.valid
                                   ? Products.getDeviceDetails(items.common.productId.value)
                                   : undefined
    readonly property var _s: items ? items.settings : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property var _settingsManager: SettingsManager
    readonly property var _ethernet: _s && _s.ethernetStatus.valid ? _s.ethernetStatus.value : undefined
    property bool showNetworkSettings: _ethernet > 0
    property bool isEthernetEstablished: _ethernet === 2
    property int roleValue: _s && _s.role.valid ? Number(_s.role.value) : -1
    readonly property alias registrationMethodModel: registrationMethodModel
    readonly property alias ipChange: ipChange
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    function _role(name) {
        return meterPage !== null && meterPage[name]() === true
    }

    function _is1(item) {
        return item !== null && item.valid && item.value === 1
    }

    function buildRegistrationMethodModel() {
        registrationMethodModel.clear()
        var producer = _role("isProducerRole")
        var consumer = !producer && _role("isConsumerRole")
        var texts
        if (producer)
            texts = [qsTr("The total energy counters are based on the sum of all phase energies. If the sum of phase energies is positive, the total produced energy increases; if it's negative, the total consumed energy increases."),
                     qsTr("The total energy counters are based on the individual phase energies. For each positive phase energy, the total produced energy increases; for each negative phase energy, the total consumed energy increases."),
                     qsTr("The total energy counters are based on the sum of the absolute value of all phase energies. Only the total produced energy increases; the total consumed energy counter is not used.")]
        else if (consumer)
            texts = [qsTr("The total energy counters are based on the sum of all phase energies. If the sum of phase energies is positive, the total consumed energy increases; if it's negative, the total produced energy increases."),
                     qsTr("The total energy counters are based on the individual phase energies. For each positive phase energy, the total consumed energy increases; for each negative phase energy, the total produced energy increases."),
                     qsTr("The total energy counters are based on the sum of the absolute value of all phase energies. Only the total consumed energy increases; the total produced energy counter is not used.")]
        else
            texts = [qsTr("The total energy counters are based on the sum of all phase energies. If the sum of phase energies is positive, the total forward energy increases; if it's negative, the total reverse energy increases."),
                     qsTr("The total energy counters are based on the individual phase energies. For each positive phase energy, the total forward energy increases; for each negative phase energy, the total reverse energy increases."),
                     qsTr("The total energy counters are based on the sum of the absolute value of all phase energies. Only the total forward energy increases; the total reverse energy counter is not used.")]
        // "Arithmethic" is the meter's own name for the method.
        var names = [QT_TR_NOOP("Vector"), QT_TR_NOOP("Arithmethic"), QT_TR_NOOP("Absolute")]
        for (var i = 0; i < 3; ++i)
            registrationMethodModel.append({ "value": i, "text": qsTr(names[i]), "description": texts[i] })
    }

    // The address rows show the four bytes last byte first, and only while
    // Ethernet has an address.
    function addressText(item) {
        if (!isEthernetEstablished || !item || !item.valid)
            return ""
        return Utils.byteArrayAsStringIp(item.value, ".", true)
    }

    onRoleValueChanged: buildRegistrationMethodModel()
    Component.onCompleted: {
        if (roleValue !== -1)
            buildRegistrationMethodModel()
    }

    title: qsTr("Settings")

    header: VToolBar {
        ToolButton {
            objectName: "settingsCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root.stackView)
                    root.stackView.safePop()
            }
        }
        ToolBarActionsSettingsMain {
            objectName: "settingsActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
            hasResetFuntion: true
        }
    }

    ListModel {
        id: registrationMethodModel
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        objectName: "acGroup"
        headerText: qsTr("AC Settings")

        SettingItemRadioButtonDialog {
            id: roleRow
            objectName: "roleRow"
            name: qsTr("Role")
            item: root._s ? root._s.role : null
            dialogDescription: qsTr("The role defined here will be used by NQ and other devices to properly use the energy meter readings in the system.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Grid meter"); value: 0 }
                ListElement { text: QT_TR_NOOP("PV inverter"); value: 1 }
                ListElement { text: QT_TR_NOOP("Generator"); value: 2 }
                ListElement { text: QT_TR_NOOP("AC load"); value: 3 }
                ListElement {
                    text: QT_TR_NOOP("EV charger"); value: 4
                    hideElement: function () { return !root._is1(root._caps ? root._caps.hasEvChargerRole : null) }
                }
                ListElement {
                    text: QT_TR_NOOP("Heat pump"); value: 5
                    hideElement: function () { return !root._is1(root._caps ? root._caps.hasHeatpumpRole : null) }
                }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (item && item.value !== chosen)
                    roleHelper.setValue(chosen)
            }
            RemoteConnectionsHelper {
                id: roleHelper
                objectName: "roleHelper"
                item: roleRow.item
            }
        }
        SettingItemRadioButtonDialog {
            id: phaseRow
            objectName: "phaseRow"
            name: qsTr("Phase configuration")
            item: root._s ? root._s.phaseConfiguration : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Only L1"); value: 0 }
                ListElement { text: QT_TR_NOOP("3-phase"); value: 3 }
                ListElement {
                    text: QT_TR_NOOP("Split phase"); value: 4
                    hideElement: function () { return !root._is1(root._caps ? root._caps.hasSplitPhaseSupport : null) }
                }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (item && item.value !== chosen)
                    phaseHelper.setValue(chosen)
            }
            RemoteConnectionsHelper {
                id: phaseHelper
                item: phaseRow.item
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "producerPositionRow"
            name: qsTr("Position")
            item: root._s ? root._s.position : null
            show: item !== null && item.valid && root.roleValue === 1
            values: ListModel {
                ListElement { text: QT_TR_NOOP("AC Input 1"); value: 0 }
                ListElement { text: QT_TR_NOOP("AC Input 2"); value: 2 }
                ListElement { text: QT_TR_NOOP("AC Output"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            id: consumerPositionRow
            objectName: "consumerPositionRow"
            name: qsTr("Position")
            item: root._s ? root._s.position : null
            show: item !== null && item.valid && root.roleValue >= 3 && root.roleValue <= 7
            values: ListModel {
                ListElement { text: QT_TR_NOOP("AC Input"); value: 0 }
                // Kept for meters placed there before the choice was dropped.
                ListElement {
                    text: QT_TR_NOOP("AC Input"); value: 2
                    hideElement: function () {
                        return !(consumerPositionRow.item && consumerPositionRow.item.value === 2)
                    }
                }
                ListElement { text: QT_TR_NOOP("AC Output"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "registrationRow"
            name: qsTr("Energy registration method")
            item: root._s ? root._s.registrationMethod : null
            show: item !== null && item.valid
            values: registrationMethodModel
        }
    }

    ItemsGroup {
        id: ethernetGroup
        objectName: "ethernetGroup"
        headerText: qsTr("Ethernet")

        readonly property bool isManualConfig: root._s !== null && root._s.dhcpConfiguration.value === 0

        SettingItem {
            objectName: "ethernetStatusRow"
            name: qsTr("Status")
            enabled: root.isEthernetEstablished
            VLabel {
                objectName: "ethernetStatusText"
                color: VStyle.normalTextColor
                text: root._ethernet === 0 ? qsTr("Unplugged")
                                           : root._ethernet === 1 ? qsTr("Getting IP")
                                                                  : root._ethernet === 2 ? qsTr("Established") : qsTr("Unknown")
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "ipConfigurationRow"
            name: qsTr("IP Configuration")
            item: root._s ? root._s.dhcpConfiguration : null
            show: root.showNetworkSettings
            enabled: root.isEthernetEstablished
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Automatic"); description: QT_TR_NOOP("Enables the DHCP"); value: 1 }
                ListElement { text: QT_TR_NOOP("Manual"); description: QT_TR_NOOP("Requires the user to set the IP, Netmask, and Gateway"); value: 0 }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                if (values.get(currentIndex).value === 0)
                    ipChange.beginManual()
                else
                    ipChange.beginDhcp()
            }
        }
        SettingItem {
            objectName: "macAddressRow"
            name: qsTr("MAC Address")
            enabled: false
            VLabel {
                objectName: "macAddressText"
                color: VStyle.disabledTextColor
                text: root._s && root._s.macAddress.valid
                      ? Utils.byteArrayAsString(root._s.macAddress.value, ":").toUpperCase() : ""
            }
        }
        SettingItem {
            objectName: "ipAddressRow"
            name: qsTr("IP Address")
            item: root._s ? root._s.ipv4address : null
            show: root.showNetworkSettings
            enabled: ethernetGroup.isManualConfig
            acceptMouseEvents: true
            onClicked: ipChange.openManualDialog()
            VLabel {
                objectName: "addressText"
                color: VStyle.normalTextColor
                text: root.addressText(root._s ? root._s.ipv4address : null)
            }
        }
        SettingItem {
            objectName: "netmaskRow"
            name: qsTr("Netmask")
            item: root._s ? root._s.ipv4subnetMask : null
            show: root.showNetworkSettings
            enabled: ethernetGroup.isManualConfig
            acceptMouseEvents: true
            onClicked: ipChange.openManualDialog()
            VLabel {
                objectName: "addressText"
                color: VStyle.normalTextColor
                text: root.addressText(root._s ? root._s.ipv4subnetMask : null)
            }
        }
        SettingItem {
            objectName: "gatewayRow"
            name: qsTr("Gateway")
            item: root._s ? root._s.ipv4defaultGateway : null
            show: root.showNetworkSettings
            enabled: ethernetGroup.isManualConfig
            acceptMouseEvents: true
            onClicked: ipChange.openManualDialog()
            VLabel {
                objectName: "addressText"
                color: VStyle.normalTextColor
                text: root.addressText(root._s ? root._s.ipv4defaultGateway : null)
            }
        }
    }

    ItemsGroup {
        objectName: "ledGroup"

        SettingItemRadioButtonDialog {
            objectName: "ledPulseRow"
            name: qsTr("LED pulse output")
            item: root._s ? root._s.ledPulseConfig : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Every 10Wh"); value: 1 }
                ListElement { text: QT_TR_NOOP("Every 100Wh"); value: 2 }
                ListElement { text: QT_TR_NOOP("Every 1kWh"); value: 3 }
            }
        }
    }

    ItemsGroup {
        objectName: "alarmsGroup"
        headerText: qsTr("Alarms")
        show: root._s !== null && root._s.phaseRotationAlarmLevel.valid

        SettingItemRadioButtonDialog {
            id: phaseRotationRow
            objectName: "phaseRotationRow"
            name: qsTr("Phase rotation")
            item: root._s ? root._s.phaseRotationAlarmLevel : null
            show: item !== null && item.valid
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement {
                    text: QT_TR_NOOP("Alarm only"); value: 1
                    hideElement: function () {
                        return !(phaseRotationRow.item && phaseRotationRow.item.value === 1)
                    }
                }
                ListElement { text: QT_TR_NOOP("Warning"); value: 2 }
            }
        }
    }

    ItemsGroup {
        objectName: "ctGroup"
        headerText: qsTr("Current transformer")
        show: root._s !== null && root._s.ctPrimaryCurrent.valid

        SettingItemSpinBox {
            objectName: "ctPrimaryRow"
            name: qsTr("Primary current")
            item: root._s ? root._s.ctPrimaryCurrent : null
            realFrom: 1
            realTo: 6000
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            description: {
                if (!root._s)
                    return ""
                var secondary = root._s.ctSecondaryCurrent
                return qsTr("Resulting CT ratio: ") + Number(item.value) + "A : "
                        + (secondary.valid ? Number(secondary.value) + "A" : "5A")
            }
        }
        SettingItemSpinBox {
            objectName: "ctSecondaryRow"
            name: qsTr("Secondary current")
            item: root._s ? root._s.ctSecondaryCurrent : null
            show: item !== null && item.valid
            realFrom: 1
            realTo: 6000
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }

    EnergyMeterIpChange {
        id: ipChange
        items: root.items
        page: root
        isDemoProduct: root._demo
        // A finished change restarts the meter's Ethernet: the device page
        // goes; a demo has no Ethernet to lose.
        onFinished: {
            if (!root._demo && appWindow)
                appWindow.back()
        }
    }
}
