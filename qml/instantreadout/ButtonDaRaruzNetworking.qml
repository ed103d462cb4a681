import QtQuick
import QtQuick.Controls
import qml

// The network icon in the corner of a device page's main pane; it opens
// what the device shares with its DA.Raruz network. Its dialog lives as
// long as the button, so that `parallelOperation` follows the device while
// the dialog is closed too.
ToolButton {
    id: root

    property alias parallelOperation: infoDialog.parallelOperation
    property alias appliesToOutputBattery: infoDialog.appliesToOutputBattery
    readonly property alias dialog: infoDialog

    // The device page's data items, read by name; null while it loads them.
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property bool _networking: _items !== null && _items.isNetworking === true

    width: 48
    height: 48
    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: 4
    anchors.top: parent ? parent.top : undefined
    anchors.topMargin: 4
    enabled: _networking

    contentItem: Item {
        Image {
            objectName: "networkIcon"
            anchors.centerIn: parent
            width: 32
            sourceSize.width: 32
            fillMode: Image.PreserveAspectFit
            source: "qrc:/theme/ic_kxnet_white.svg"
            visible: root._networking
        }
    }

    onClicked: infoDialog.open()

    DialogDaRaruzNetworkInfo {
        id: infoDialog
        objectName: "daRaruzNetworkInfo"
    }
}
