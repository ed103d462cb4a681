import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One external device of a gateway: product icon, name, when it was last
// heard (or its error) with its signal, and the switch that makes the gateway
// use it, or a lock while it needs a key that neither side has.
Pane {
    id: root

    property string itemid: ""
    property var items: null
    property var macaddresses: []
    property var productStore: null

    readonly property var _devices: items !== null && items.external_devices ? items.external_devices : null
    readonly property var itemname: _entry(_devices ? _devices.name : null)
    readonly property var itemtype: _entry(_devices ? _devices.type : null)
    readonly property var itemerror: _entry(_devices ? _devices.error : null)
    readonly property var itrssi: _entry(_devices ? _devices.rssi : null)
    readonly property var itemago: _entry(_devices ? _devices.lastSeen : null)
    readonly property bool itemenabled: _entry(_devices ? _devices.enabled : null) === true
    readonly property var itemmac: _entry(_devices ? _devices.blemac : null)
    readonly property var itemkey: _entry(_devices ? _devices.blekey : null)
    readonly property var itemflags: _entry(_devices ? _devices.flags : null)
    readonly property string macstring: actions.macText(itemmac)
    // No product record before the gateway names a type.
    readonly property var itemproduct: _present(itemtype) ? Products.getDeviceDetails(itemtype) : null
    readonly property bool canenable: !actions.needsKey(itemflags || 0) || _present(itemkey)
                                      || (macstring !== "" && macaddresses.indexOf(macstring) !== -1)
    readonly property string shownName: itemname === undefined || itemname === null || itemname === ""
                                        ? qsTr("Unknown") : String(itemname)

    signal encryptedClicked

    function _present(v) {
        return v !== undefined && v !== null
    }

    function _entry(item) {
        if (!item || !item.valid || !item.value)
            return undefined
        return item.value[itemid]
    }

    function openDevice() {
        const stack = stackView
        if (!canenable) {
            encryptedClicked()
            return
        }
        if (stack)
            stack.safePush([Qt.resolvedUrl("PageSettingsZJExternalDevice.qml"), {
                                "items": items,
                                "deviceenabled": itemenabled,
                                "devicename": shownName === qsTr("Unknown") ? itemname : shownName,
                                "deviceid": itemid,
                                "deviceflags": itemflags || 0,
                                "devicemac": itemmac,
                                "devicekey": itemkey,
                                "productStore": productStore
                            }])
    }

    implicitHeight: 75
    padding: 0
    Material.elevation: 4
    Material.background: VStyle.backgroundPrimaryColor

    ExternalDeviceActions {
        id: actions
        items: root.items
        store: root.productStore
    }

    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        onClicked: root.openDevice()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredWidth: 75
            Layout.fillHeight: true
            Image {
                anchors.centerIn: parent
                width: 54
                height: 54
                fillMode: Image.PreserveAspectFit
                source: root.itemproduct && root.itemproduct.icon ? root.itemproduct.icon : ""
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.fillHeight: false
            Layout.alignment: Qt.AlignVCenter

            VLabel {
                objectName: "nameLabel"
                text: root.shownName
                textFormat: Text.PlainText
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            RowLayout {
                visible: !root._present(root.itemerror) || root.itemerror === ""
                spacing: 6
                Layout.fillWidth: false
                VLabel {
                    objectName: "lastSeenLabel"
                    text: root._present(root.itemago) ? actions.lastSeenText(root.itemago)
                                                      : qsTr("Never seen")
                    font.pixelSize: 12
                    opacity: 0.54
                }
                RssiStatusIcon {
                    objectName: "rssiIcon"
                    rssi: root._present(root.itrssi) ? Number(root.itrssi) : 0
                    Layout.preferredHeight: 16
                    Layout.preferredWidth: 16
                    // The icon hides itself on an unbound item: shown here by
                    // the row's own rule.
                    Component.onCompleted: visible = Qt.binding(() => root._present(root.itrssi)
                                                                && Number(root.itrssi) !== 0)
                }
            }
            VLabel {
                objectName: "errorLabel"
                visible: root._present(root.itemerror) && root.itemerror !== ""
                text: root._present(root.itemerror) ? String(root.itemerror) : ""
                textFormat: Text.PlainText
                color: VStyle.errorTextColor
                font.pixelSize: 12
                opacity: 0.54
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Image {
            objectName: "lockIcon"
            visible: !root.canenable
            source: "qrc:/theme/ic_lock.svg"
            sourceSize.width: 24
            sourceSize.height: 24
            Layout.rightMargin: 8
        }
        Switch {
            objectName: "enableSwitch"
            visible: root.canenable
            checked: root.itemenabled
            Layout.rightMargin: 8
            onToggled: actions.setEnabled(root.itemid, checked, root.itemflags || 0, root.itemkey,
                                          root.itemmac)
        }
    }
}
