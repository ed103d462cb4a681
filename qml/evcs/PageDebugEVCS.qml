import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// What a developer needs of a charging station: its identity, the phase
// switching and Auto-mode parameters, the self-test results and resets of
// those and of all settings. Opened from product info in a debug build only.
SettingsPage {
    id: root
    objectName: "pageDebugEVCS"

    property string bindPrefix: ""
    readonly property var _debug: items && items.debug ? items.debug : null

    readonly property ZUdiItem customName: ZUdiItem { bind: Utils.path(root.bindPrefix, "/CustomName") }
    readonly property ZUdiItem productId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductId") }
    readonly property ZUdiItem restoreDefaults: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/RestoreDefaults")
    }
    readonly property ZUdiItem testStatus: ZUdiItem { bind: Utils.path(root.bindPrefix, "/EVCS/Debug/TestStatus") }
    readonly property ZUdiItem resetTests: ZUdiItem { bind: Utils.path(root.bindPrefix, "/EVCS/Debug/ResetTests") }
    // Typed, so that the compiled program hands them to the rows' items.
    readonly property ZUdiItem _multiphase: _debug ? _debug.multiphase : noItem
    readonly property ZUdiItem _power3phase: _debug ? _debug.power3phase : noItem
    readonly property ZUdiItem _power1phase: _debug ? _debug.power1phase : noItem
    readonly property ZUdiItem _phasetimeout: _debug ? _debug.phasetimeout : noItem
    readonly property ZUdiItem _automodeType: _debug ? _debug.automodeType : noItem

    title: qsTr("Debug")

    function testText(bit) {
        return testStatus.valid && Utils.hasFlag(Number(testStatus.value), bit) ? "Failed" : "OK"
    }

    ItemsGroup {
        objectName: "identityGroup"
        headerText: "Product Information"

        DebugIdentityRows {
            width: parent ? parent.width : 0
            bindPrefix: root.bindPrefix
        }
        SettingItemText {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            item: root.customName
            onClicked: customNameDialog.open()
        }
    }

    ItemsGroup {
        objectName: "multiphaseGroup"
        headerText: "Multiphase options"

        SettingItemSwitch {
            objectName: "multiphaseRow"
            name: qsTr("Multiphase charging")
            item: root._multiphase
        }
        DebugValueRow {
            objectName: "power3Row"
            name: qsTr("Power for 3 phase")
            item: root._power3phase
            unit: "W"
        }
        DebugValueRow {
            objectName: "power1Row"
            name: qsTr("Power for single phase")
            item: root._power1phase
            unit: "W"
        }
        DebugValueRow {
            objectName: "phaseTimeoutRow"
            name: qsTr("Phase switch timeout")
            item: root._phasetimeout
            unit: "s"
        }
    }

    ItemsGroup {
        objectName: "autoModeGroup"
        headerText: qsTr("NQ related charger settings")

        SettingItemComboBox {
            objectName: "autoModeTypeRow"
            name: qsTr("Auto mode type")
            item: root._automodeType
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Feed in")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Battery powered")
                    value: 1
                }
            }
        }
    }

    ItemsGroup {
        objectName: "testGroup"
        headerText: "Test Statuses"

        Repeater {
            model: [["GND test status", 0], ["Welded test status", 1], ["CP input test status", 2],
                ["RCD test status", 3], ["OVH test status", 4]]
            delegate: SettingItemText {
                required property var modelData
                objectName: "testRow" + modelData[1]
                name: modelData[0]
                item: root.testStatus
                text: root.testText(modelData[1])
            }
        }
        SettingItem {
            objectName: "resetTestsRow"
            name: "Reset test statusse"
            item: root.resetTests
            checkValidValue: false
            acceptMouseEvents: false
            VButton {
                objectName: "resetTestsButton"
                text: qsTr("Restore")
                Layout.preferredHeight: 40
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: resetTestsDialog.open()
            }
        }
    }

    BmsDebugRestoreGroup {
        restoreDefaults: root.restoreDefaults
    }

    ZUdiItem {
        id: noItem
    }

    DialogInputText {
        id: customNameDialog
        objectName: "customNameDialog"
        title: qsTr("Custom name")
        preferedWidth: 250
        textItem.maximumLength: 20
        onAboutToShow: text = root.customName.valid && root.customName.value !== null ? String(root.customName.value) : ""
        onAccepted: root.customName.setValue(text)
    }

    VMessageDialog {
        id: resetTestsDialog
        objectName: "resetTestsDialog"
        destructive: true
        title: qsTr("Restore all test statuses?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.resetTests.setValue(1)
    }

    component DebugValueRow: SettingItemSpinBox {
        from: 0
        to: 65535
        stepSize: 1
        decimals: 0
    }
}
