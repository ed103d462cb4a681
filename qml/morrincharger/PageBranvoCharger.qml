import QtQuick
import qml

// The device page of the Branvo charger: the smart charger's page, whose
// settings side page is for debug builds only; without one the frame offers
// product info in its place.
PageSmartCharger {
    id: root

    // The build's answer; tests may set it.
    property bool debugBuild: PlatformHelper.isDebugBuild === true
    readonly property Component _smartChargerSettings: Component {
        PageSettingsSmartCharger {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
            product: root.product
        }
    }

    settingsPage: debugBuild ? _smartChargerSettings : null
}
