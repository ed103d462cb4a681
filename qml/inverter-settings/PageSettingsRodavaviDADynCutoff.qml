import QtQuick
import QtQuick.Controls
import qml

// The load-dependent low-battery shut-down: on or off, and the shut-down
// voltage at four discharge currents relative to the battery capacity.
// A preset of the device fixes the four voltages.
SettingsPage {
    id: root

    readonly property var _cutoff: items !== null ? items.dyncutoff_settings : null
    readonly property bool useBuiltinValues: isBuiltinPreset()
    readonly property var _settingsManager: SettingsManager

    function isBuiltinPreset() {
        var type = items !== null ? items.battery_settings.batteryType : null
        return type !== null && type.valid && Number(type.value) !== 255
    }

    function _label(factor) {
        var capacity = _cutoff !== null ? _cutoff.batteryCapacity : null
        var current = capacity !== null && capacity.valid ? Math.round(Number(capacity.value) * factor).toFixed(0) : "--"
        return qsTr("Voltage for discharge current %1A").arg(current)
    }

    title: qsTr("Dynamic cut off")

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

    CardSettingsNotification {
        objectName: "infoCard"
        width: parent ? parent.width : 0
        iconName: "info"
        description: qsTr("Dynamic cut-off makes the low battery shut down voltage a function of the load of the battery.<br>Don’t use dynamic Cut-off in an installation that also has other loads connected to the same battery.")
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "enableRow"
            name: qsTr("Enable dynamic cutoff")
            item: root._cutoff !== null ? root._cutoff.dynCutoffVoltageEnabled : null
        }
    }

    ItemsGroup {
        objectName: "voltagesGroup"
        show: root._cutoff !== null && root._cutoff.dynCutoffVoltageEnabled.valid
              && Number(root._cutoff.dynCutoffVoltageEnabled.value) === 1

        VLabel {
            objectName: "builtinLabel"
            width: parent ? parent.width : 0
            visible: root.useBuiltinValues
            topPadding: 10
            bottomPadding: 10
            text: qsTr("Using Built-in Presets")
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
        }
        VoltageRow {
            objectName: "f5Row"
            name: root._label(0.005)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF5 : null
        }
        VoltageRow {
            objectName: "f250Row"
            name: root._label(0.25)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF250 : null
        }
        VoltageRow {
            objectName: "f700Row"
            name: root._label(0.7)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF700 : null
        }
        VoltageRow {
            objectName: "f2000Row"
            name: root._label(2)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF2000 : null
        }
    }

    component VoltageRow: SettingItemSpinBox {
        enabled: !root.useBuiltinValues
        realFrom: 0
        realTo: 100
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
