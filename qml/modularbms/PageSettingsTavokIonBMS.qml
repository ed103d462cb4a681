import QtQuick
import QtQuick.Controls
import qml

// The settings of the ion BMS, for installers: behind the installer
// password except on a demo device. The limits the BMS sets itself are
// shown, greyed, below the settings.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property var _settingsManager: SettingsManager
    readonly property var _s: items ? items.bms_settings : null
    readonly property var _p: items ? items.bms_parameters : null

    function parameterText(item, decimals, unit) {
        return item && item.valid ? Number(item.value).toFixed(decimals) + unit : "--"
    }

    title: qsTr("Settings")
    requirePassword: !_demo
    passwordProtectionCard.description: qsTr("Features provided in this menu are powerful tools intended for use by Tamselo-trained Engineers, Installers and Dealers. Its usage must not be attempted by system Owners and Users. Tamselo offers no direct support for un-trained individuals carrying-out configuration.")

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
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
            hasResetFuntion: false
        }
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
        objectName: "settingsGroup"
        headerText: qsTr("Settings")

        SettingItemRadioButtonDialog {
            objectName: "syncGroupRow"
            name: qsTr("Synchronize group number")
            item: root._s ? root._s.syncGrpNr : null
            buttonMinWidth: 140
            values: ListModel {
                ListElement { text: "Disabled"; value: 0 }
                ListElement { text: "1"; value: 1 }
                ListElement { text: "2"; value: 2 }
                ListElement { text: "3"; value: 3 }
            }
        }
        SettingItemSwitch {
            objectName: "startOnChargeRow"
            name: qsTr("Start on charger detected")
            item: root._s ? root._s.startOnChargeDetect : null
        }
        SettingItemRadioButtonDialog {
            objectName: "strategyRow"
            name: qsTr("Strategy")
            item: root._s ? root._s.strategy : null
            buttonMinWidth: 140
            values: ListModel {
                ListElement { text: "Default"; value: 0 }
                ListElement { text: "Performance"; value: 1 }
            }
        }
        SettingItemSwitch {
            objectName: "combinedRow"
            name: qsTr("Combined BMS")
            item: root._s ? root._s.combined : null
        }
        BatteryCountRow {
            objectName: "parallelRow"
            name: qsTr("Number of batteries in parallel")
            item: root._s ? root._s.parallel : null
            dialogDescription: qsTr("Manually configure the number of connected batteries in parallel. Wrong configuration may cause damage to your batteries. See manual for details.")
        }
        BatteryCountRow {
            objectName: "seriesRow"
            name: qsTr("Number of batteries in series")
            item: root._s ? root._s.series : null
            dialogDescription: qsTr("Manually configure the number of connected batteries in series. Wrong configuration may cause damage to your batteries. See manual for details.")
        }
    }

    ItemsGroup {
        objectName: "parametersGroup"
        headerText: qsTr("BMS parameters")
        footerText: qsTr("These parameters are automatically set by the BMS and cannot be changed manually")
        enabled: false

        ParameterRow { objectName: "capacityRow"; name: qsTr("Battery capacity"); text: root.parameterText(root._p ? root._p.batteryCapacity : null, 0, "Ah") }
        ParameterRow { objectName: "cvlRow"; name: qsTr("Charge Voltage Limit"); text: root.parameterText(root._p ? root._p.cvl : null, 2, "V") }
        ParameterRow { objectName: "dvlRow"; name: qsTr("Discharge Voltage Limit"); text: root.parameterText(root._p ? root._p.dvl : null, 2, "V") }
        ParameterRow { objectName: "cclRow"; name: qsTr("Charge Current Limit"); text: root.parameterText(root._p ? root._p.ccl : null, 1, "A") }
        ParameterRow { objectName: "dclRow"; name: qsTr("Discharge Current Limit"); text: root.parameterText(root._p ? root._p.dcl : null, 1, "A") }
        ParameterRow { objectName: "linkPercentageRow"; name: qsTr("Link charge current percentage"); text: root.parameterText(root._p ? root._p.linkPercentage : null, 0, "%") }
        ParameterRow { objectName: "linkLimitRow"; name: qsTr("Link charge current limit"); text: root.parameterText(root._p ? root._p.linkLimit : null, 1, "A") }
    }

    component ParameterRow: SettingItemText {
        acceptMouseEvents: false
    }

    // 0 lets the BMS count the batteries itself.
    component BatteryCountRow: SettingItemSpinBoxSwitch {
        switchText: qsTr("Manual value")
        disabledText: qsTr("Automatically detected")
        from: 0
        to: 96
        realStepSize: 1
        decimals: 0
        disabledValue: 0
        enabledValue: 0
        defaultValue: 0
    }
}
