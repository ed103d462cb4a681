import QtQuick
import qml

// The page of Bluetooth dongles and built-in interfaces: nothing to show but
// who they are, under the frame's own header.
DevicePage {
    id: root

    PageProductInfo {
        objectName: "productInfo"
        anchors.fill: parent
        bindPrefix: root.bindPrefix
        header: Item {}
    }
}
