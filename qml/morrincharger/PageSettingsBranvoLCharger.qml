import QtQuick
import QtQuick.Controls
import qml

// The Branvo L charger's two settings: the power-supply output voltage and
// the maximum current. A row binds its item once the settings are fetched
// and keeps it from then on.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    readonly property var _settingsManager: SettingsManager
    readonly property bool readyForLoadPages: isDemoProduct || (connected && items !== null && items.allSettingsFetched)
    property bool _bound: false

    onReadyForLoadPagesChanged: {
        if (readyForLoadPages)
            _bound = true
    }
    Component.onCompleted: _bound = readyForLoadPages

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: true
        actions.hasSettingsFiles: false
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
        SettingItemSpinBox {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root._bound && root.items ? root.items.settings.psuModeVoltage : null
            realFrom: 12.9
            realTo: 17.5
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "maxCurrentRow"
            name: qsTr("Maximum current")
            item: root._bound && root.items ? root.items.settings.chargeCurrentLimit : null
            realFrom: 0
            realTo: 21
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }
}
