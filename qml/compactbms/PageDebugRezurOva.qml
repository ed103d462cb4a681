import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// What a developer needs of a rezur OVA (both variants): its identity, four
// values set directly, the custom name (typed or from a preset), the factory
// defaults and the reset-detection flag. Opened from product info in a
// debug build only.
SettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property ZUdiItem customName: ZUdiItem { bind: Utils.path(root.bindPrefix, "/CustomName") }
    readonly property ZUdiItem productId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductId") }
    readonly property ZUdiItem restoreDefaults: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/RestoreDefaults")
    }

    title: qsTr("Debug")

    BmsDebugIdentityGroup {
        id: identity
        bindPrefix: root.bindPrefix
        customName: root.customName

        SettingItemRadioButtonDialog {
            id: presetRow
            objectName: "presetRow"
            name: qsTr("Custom name preset")
            item: ZUdiItem {}
            buttonText: ""
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Serial"); value: 0 }
                ListElement { text: QT_TR_NOOP("Serial + version"); value: 1 }
                ListElement { text: QT_TR_NOOP("Default"); value: 2 }
            }
            // The choice is an action, not a state: nothing to show.
            function onAcceptedAction() {
                identity.applyPreset(currentIndex > -1 ? values.get(currentIndex).value : -1)
            }
            dialog.onAboutToShow: currentIndex = -1
        }
    }

    ItemsGroup {
        objectName: "relayGroup"
        DebugValueRow { description: "Relay high voltage set"; path: "/Settings/Relay/0/HighVoltage"; unit: "V" }
        DebugValueRow { description: "Relay high voltage clear"; path: "/Settings/Relay/0/HighVoltageClear"; unit: "V" }
    }

    ItemsGroup {
        objectName: "outputGroup"
        DebugValueRow { description: "Output voltage"; path: "/Load/V"; unit: "V" }
        // Celsius whatever the user's unit: this is the raw device value.
        DebugValueRow { description: "Internal temperature"; path: "/Cpu/0/Temperature"; unit: "°C" }
    }

    BmsDebugRestoreGroup {
        restoreDefaults: root.restoreDefaults
    }

    ItemsGroup {
        objectName: "resetDetectionGroup"
        SettingItemSwitch {
            objectName: "resetDetectionRow"
            name: "ResetDetection"
            item: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ResetDetection") }
            enabled: item.valid
        }
    }

    component DebugValueRow: SettingItemSpinBox {
        property string path: ""
        item: ZUdiItem { bind: Utils.path(root.bindPrefix, path) }
        decimals: 2
    }
}
