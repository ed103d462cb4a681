import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Whether a device transmits to its DA.Raruz network, receives from it or
// waits, and which quantities. The received rows exist while the dialog is
// closed too: they keep `parallelOperation` current for the device page.
VMessageDialog {
    id: root

    property bool parallelOperation: false
    property bool appliesToOutputBattery: false

    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property string _prefix: _items && _items.bleNetworkPrefix ? _items.bleNetworkPrefix : ""
    readonly property int _received: _count(_items ? _items.ble_networking.nrOfReceivedKxregs : null)
    readonly property int _transmitted: _count(_items ? _items.ble_networking.nrOfTransmittedKxregs : null)
    // The register of synchronised charging, told by the note instead of a row.
    readonly property int _syncChargingRegister: 0xEC3E
    readonly property string _noSender: "---"

    function _count(item) {
        return item && item.valid && Number(item.value) > 0 ? Number(item.value) : 0
    }

    function getText() {
        if (!_items)
            return ""
        if (_transmitted > 0)
            return qsTr("This product is configured for DA.Raruz networking and is transmitting the following data to the network.")
        // The column holds the repeater too; a closed dialog shows no child.
        if (_received > 0 && receivedColumn.visibleChildren.length > 1)
            return qsTr("This product is configured for DA.Raruz networking and is receiving the following data from the network.")
        return qsTr("This product is configured for DA.Raruz networking and is waiting for data.")
    }

    function _name(register, outputBattery) {
        if (register === undefined || register === null)
            return ""
        return Products.getKxregDetails(Number(register), outputBattery).name
    }

    // A product name: the same in every language.
    title: "DA.Raruz networking"
    text: getText()
    standardButtons: Dialog.Ok

    Column {
        id: receivedColumn
        objectName: "receivedColumn"
        Layout.fillWidth: true

        Repeater {
            model: root._received
            delegate: VLabel {
                id: receivedRow
                required property int index
                readonly property ZUdiItem register: ZUdiItem {
                    bind: Utils.path(root._prefix, "/Receiving/" + receivedRow.index + "/Kxreg")
                }
                readonly property ZUdiItem sender: ZUdiItem {
                    bind: Utils.path(root._prefix, "/Receiving/" + receivedRow.index + "/SenderId")
                }
                readonly property bool _noSender: sender.value !== undefined && sender.value !== null
                                                  && String(sender.value) === root._noSender

                function _follow() {
                    if (register.value !== undefined && register.value !== null
                            && Number(register.value) === root._syncChargingRegister)
                        root.parallelOperation = !_noSender
                }

                objectName: "receivedRow"
                width: receivedColumn.width
                font.styleName: "Medium"
                textFormat: Text.PlainText
                text: root._name(register.value, root.appliesToOutputBattery)
                visible: !_noSender && !(register.value !== undefined && register.value !== null
                                         && Number(register.value) === root._syncChargingRegister)

                Connections {
                    target: receivedRow.register
                    function onValueChanged() { receivedRow._follow() }
                }
                Connections {
                    target: receivedRow.sender
                    function onValueChanged() { receivedRow._follow() }
                }
                Component.onCompleted: _follow()
            }
        }
    }

    Column {
        objectName: "transmittedColumn"
        Layout.fillWidth: true

        Repeater {
            model: root._transmitted
            delegate: VLabel {
                id: transmittedRow
                required property int index
                readonly property ZUdiItem register: ZUdiItem {
                    bind: Utils.path(root._prefix, "/Transmitting/" + transmittedRow.index + "/Kxreg")
                }
                objectName: "transmittedRow"
                width: parent ? parent.width : 0
                font.styleName: "Medium"
                textFormat: Text.PlainText
                text: root._name(register.value, false)
            }
        }
    }

    VLabel {
        objectName: "syncChargingNote"
        Layout.fillWidth: true
        visible: root.parallelOperation
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        font.pixelSize: VStyle.isDesktop ? 15 : 16
        text: qsTr("Synchronised charging is active and charge data is shared between same type chargers on the network.")
    }
}
