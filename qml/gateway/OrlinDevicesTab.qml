import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The "Devices" tab of a gateway page: the devices behind the gateway,
// online ones only, sorted by custom name and product family, each opening
// its own page. A large screen shows the overview card beside the list;
// over Bluetooth the card stands alone.
Pane {
    id: root

    // The gateway page.
    property var page: null
    readonly property bool _bluetooth: page !== null && page.connectionTypeBluetooth
    readonly property bool _overviewShown: page !== null
                                           && ((page.items !== null && VStyle.useLargeScreenLayout) || _bluetooth)
    readonly property alias listModel: sortedChildren
    readonly property alias listView: listLoader.item

    padding: 0
    Material.background: VStyle.backgroundPrimaryColor

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: overview
            objectName: "overviewPart"
            visible: root._overviewShown
            Layout.fillWidth: root._bluetooth
            Layout.fillHeight: true
            Layout.preferredWidth: root._bluetooth ? -1 : root.width - Math.min(360, root.width / 2)
            Layout.topMargin: VStyle.useLargeScreenLayout ? 24 : 0
            Layout.bottomMargin: VStyle.useLargeScreenLayout ? 24 : 0
            clip: true
            flickableDirection: Flickable.VerticalFlick
            contentHeight: cardLoader.item ? cardLoader.item.implicitHeight + 36 : height
            ScrollBar.vertical: ScrollBar {}

            Loader {
                id: cardLoader
                width: overview.width
                active: root.page !== null && root.page.items !== null
                        && (VStyle.useLargeScreenLayout || root._bluetooth)
                onLoaded: active = true
                sourceComponent: OrlinOverviewCard {
                    page: root.page
                }
            }
        }

        Item {
            objectName: "listPart"
            visible: !root._bluetooth
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: root._overviewShown ? 360 : -1

            Loader {
                id: listLoader
                anchors.fill: parent
                active: !root._bluetooth
                asynchronous: root.page !== null && root.page.childrenDevicesList.length === 0
                onLoaded: active = true
                sourceComponent: listComponent
            }

            ColumnLayout {
                objectName: "connectingIndicator"
                anchors.centerIn: parent
                spacing: 16
                visible: root.page !== null && root.page.showQpnTabs && !root.page.connected

                VBusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                }
                VLabel {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Connecting to installation")
                    color: VStyle.normalTextColor
                }
                ProgressBar {
                    objectName: "connectingProgress"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.page !== null && root.page.connectionProgress > 0
                    from: 0
                    to: 1
                    value: root.page ? root.page.connectionProgress : 0
                }
            }
        }
    }

    // The list's model: the listed services that are online, as their custom
    // name items, sorted by custom name and product family.
    KxQItemTableModel {
        id: childServices
        uids: root.page ? root.page.childrenDevicesList : []
        flags: KxQItemTableModel.AddNonLeaves | KxQItemTableModel.DontAddItem
    }
    KxQItemSortTableModel {
        id: onlineChildren
        model: childServices
        filterFlags: KxQItemSortTableModel.FilterOffline
        filterRole: KxQItemTableModel.UniqueIdRole
        dynamicSortFilter: true
    }
    KxQItemChildModel {
        id: childNames
        model: onlineChildren
        childId: "CustomName"
        sortDelegate: Component {
            OrlinChildSortValue {}
        }
    }
    KxQItemSortTableModel {
        id: sortedChildren
        model: childNames
        sortRole: 264
        sortColumn: childNames.sortValueColumn
        filterRole: KxQItemTableModel.ValueRole
        dynamicSortFilter: true
    }

    Component {
        id: listComponent
        Pane {
            padding: 0
            Material.elevation: 1
            Material.background: VStyle.backgroundPrimaryColor

            ListView {
                id: list
                objectName: "childList"
                anchors.fill: parent
                model: sortedChildren
                headerPositioning: ListView.OverlayHeader
                cacheBuffer: Math.max(0, height * 2)
                clip: true
                ScrollBar.vertical: ScrollBar {
                    interactive: VStyle.isDesktop && (hovered || pressed)
                    policy: VStyle.isDesktop && list.contentHeight > list.height ? ScrollBar.AlwaysOn
                                                                               : ScrollBar.AsNeeded
                }

                header: OrlinDevicesHeader {
                    page: root.page
                    width: list.width
                    z: 2
                }

                delegate: DeviceDelegate {
                    required property var buddy
                    objectName: "childRow"
                    width: list.width
                    bindPrefix: buddy ? buddy.id : ""
                    isOrlinChild: true
                    isLocalMqttDevice: false
                    visible: productId > 0 && !(bindPrefix.indexOf("_dbus_") !== -1 && !product.page)
                    // As in the device list: the row grows with its
                    // instant-readout block instead of running under the next.
                    height: visible ? fullHeight : 0
                }

                footer: Rectangle {
                    width: list.width
                    height: VStyle.useLargeScreenLayout ? 48 : 128
                    color: VStyle.backgroundPrimaryColor
                    Button {
                        objectName: "missingDeviceButton"
                        width: parent.width
                        height: 48
                        y: -7
                        flat: true
                        text: qsTr("Don't see the product you were looking for?")
                        font.styleName: "Medium"
                        Material.foreground: VStyle.auxTextColor
                        onClicked: root.page.pushTroubleshooting()
                    }
                }
            }
        }
    }
}
