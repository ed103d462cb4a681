import QtQuick
import qml

// A bus unit's advanced settings: charging only up to a sustain voltage
// while other energy sources are preferred.
SettingsPageKxBusUnit {
    id: root

    title: qsTr("Advanced")

    ZUdiItem { id: preferItem; bind: root.path("PreferRenewableEnergy") }
    ZUdiItem { id: sustainItem; bind: root.path("DoNotChargeVoltage") }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "preferRenewableRow"
            name: qsTr("Prioritize other energy sources")
            description: qsTr("<a href='more'>More info...</a>")
            item: preferItem
            onDescriptionLinkActivated: link => root.openHelp(link, name, "preferRenewable")
        }
        SettingItemSpinBox {
            objectName: "sustainRow"
            name: qsTr("Sustain voltage")
            enabled: preferItem.valid && Number(preferItem.value) === 1
            item: sustainItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: sustainItem.min
            to: sustainItem.max
        }
    }
}
