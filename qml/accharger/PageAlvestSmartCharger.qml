import QtQuick
import qml

// The Alvest smart charger's device page: the smart charger page with its
// own items and settings, and the repeated-absorption stage on the curve.
PageSmartCharger {
    id: root

    showRepAbs: true

    itemsComponent: ZUdiItemsAlvestSmartCharger {
        bindPrefix: root.bindPrefix
        productRecord: root.product
    }

    settingsPage: Component {
        PageSettingsAlvestSmartCharger {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
            product: root.product
        }
    }
}
