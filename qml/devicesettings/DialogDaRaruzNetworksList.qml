import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml
import "../js/Utils.js" as Utils

// The stored Bluetooth networks: one is chosen for a device, or one is removed
// from the store. Removing deletes the stored record only; no device is
// written to. Nothing is kept between openings: each one reads the store.
VDialog {
    id: root

    title: qsTr("Select network")
    modal: true
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Cancel | Dialog.Ok
    padding: 0

    // Network records (id, key, name) in the store's order.
    property var availableNetworks: []
    // The store the records come from; its keys are handed out in plain text.
    property var store: NetworkKeyStore
    readonly property int currentIndex: list.currentIndex
    // The row whose removal is being confirmed; only the current row has one.
    property int confirmIndex: -1

    readonly property real _listRoom: Math.max(96, (parent ? parent.height : VStyle.windowHeight) * 0.9
                                                   - implicitHeaderHeight - implicitFooterHeight
                                                   - topPadding - bottomPadding - 2)

    signal networkSelected(var netId, var netKey, var netName)

    function _reload() {
        confirmIndex = -1
        availableNetworks = store ? store.getNetworks() : []
        list.currentIndex = availableNetworks.length > 0 ? 0 : -1
    }

    function choose(index) {
        list.currentIndex = index
    }

    // Up and Down take the network above or below, as in a desktop list of
    // choices, and bring it into sight.
    function _step(from, by) {
        const to = list.stepFocus(from, by)
        if (to >= 0)
            choose(to)
    }

    function askRemove(index) {
        list.currentIndex = index
        confirmIndex = index
    }

    function confirmRemove(index) {
        if (store && index >= 0 && index < availableNetworks.length)
            store.deleteNetwork(availableNetworks[index].networkId)
        _reload()
    }

    onOpened: _reload()
    onAccepted: {
        const index = list.currentIndex
        if (index < 0 || index >= availableNetworks.length)
            return
        const network = availableNetworks[index]
        networkSelected(Utils.fromHexStringToByteArray(network.networkId),
                        Utils.fromHexStringToByteArray(network.networkKey),
                        network.networkName)
    }

    Column {
        Rectangle {
            width: list.width
            height: 1
            color: VStyle.dividerLineColor
        }

        ListColumn {
            id: list
            objectName: "networksList"
            width: 300
            // Up to seven rows, in what the window leaves beside the title
            // and the buttons, so that OK stays in the window.
            height: Math.min(Math.max(200, Math.min(contentHeight, 48 * 7)), root._listRoom)
            clip: true
            currentIndex: -1
            model: root.availableNetworks
            onCurrentIndexChanged: {
                if (root.confirmIndex !== currentIndex)
                    root.confirmIndex = -1
            }

            delegate: Item {
                id: row

                required property var modelData
                required property int index

                readonly property alias keys: radio

                width: list.width
                // A long name wraps: the row grows to show all of it.
                height: Math.max(48, label.implicitHeight + 12)
                clip: true

                RadioButton {
                    id: radio
                    objectName: "radio"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.index === list.currentIndex
                    onClicked: root.choose(row.index)
                    Keys.onUpPressed: root._step(row.index, -1)
                    Keys.onDownPressed: root._step(row.index, 1)

                    // Return answers with the network that has the keys.
                    function commit() {
                        root.choose(row.index)
                        return true
                    }
                }

                VLabel {
                    id: label
                    objectName: "label"
                    anchors.left: radio.right
                    anchors.right: deleteItem.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: qsTr("%1 (%2)").arg(row.modelData.networkName).arg(row.modelData.networkId)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.choose(row.index)
                    }
                }

                Item {
                    id: deleteItem
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    width: deleteGlyph.width
                    height: parent.height

                    IconFont {
                        id: deleteGlyph
                        anchors.centerIn: parent
                        name: "delete"
                        size: 24
                        opacity: 0.53
                    }

                    MouseArea {
                        objectName: "deleteArea"
                        anchors.fill: parent
                        anchors.margins: -5
                        onClicked: root.askRemove(row.index)
                    }
                }

                Rectangle {
                    objectName: "confirmPane"
                    readonly property bool shown: root.confirmIndex === row.index
                    width: row.width
                    height: row.height
                    x: shown ? 0 : -width
                    color: Material.color(Material.Red, Material.Shade300)
                    Behavior on x {
                        NumberAnimation {
                            duration: 250
                            easing.type: Easing.OutCubic
                        }
                    }

                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 16

                        VLabel {
                            width: parent.width - 2 * (24 + parent.spacing)
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: VStyle.titleTextColor
                            font.weight: Font.Medium
                            text: qsTr("Remove %1?").arg(row.modelData.networkName)
                        }

                        Repeater {
                            model: [
                                { name: "cancelRemove", glyph: "close", color: Material.color(Material.Red) },
                                { name: "confirmRemove", glyph: "done", color: Material.color(Material.Green) }
                            ]
                            Rectangle {
                                required property var modelData
                                objectName: modelData.name
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                radius: 12
                                color: modelData.color
                                border.color: "white"
                                border.width: 1

                                IconFont {
                                    anchors.centerIn: parent
                                    name: parent.modelData.glyph
                                    size: 16
                                    color: "white"
                                }

                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: {
                                        if (parent.modelData.name === "confirmRemove")
                                            root.confirmRemove(row.index)
                                        else
                                            root.confirmIndex = -1
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: list.width
            height: 1
            color: VStyle.dividerLineColor
        }
    }
}
