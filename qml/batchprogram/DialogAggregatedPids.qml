import QtQuick
import QtQuick.Controls
import qml

// The products among the found serial units, one row per product id with the
// number of units; a click picks that product for the batch.
VDialog {
    id: root

    property var model: []
    readonly property int modelCount: model ? model.length : 0
    property int selectedPid: 0
    property ListModel groupedModel: ListModel {}

    function countProductIds() {
        const pids = []
        for (let i = 0; i < modelCount; ++i) {
            const items = model[i] ? model[i].items : null
            const item = items ? items["ProductId"] : null
            pids.push(item ? item.value : undefined)
        }
        groupedModel.clear()
        for (const row of BatchProgram.countProductIds(pids))
            groupedModel.append(row)
    }

    title: qsTr("Select product")
    modal: true
    standardButtons: Dialog.Cancel
    width: Math.min(360, VStyle.windowWidth * 0.9)

    onModelChanged: countProductIds()
    onModelCountChanged: countProductIds()
    onVisibleChanged: {
        if (visible)
            selectedPid = 0
    }

    // The frame follows the list: the list asks for its rows' height, up to
    // what the window leaves beside the title and the buttons, and the
    // dialog takes that (a height set from outside drew the fifth row below
    // the frame). Beyond it the list scrolls.
    readonly property real _listRoom: Math.max(56, Math.min(320, (parent ? parent.height : VStyle.windowHeight) * 0.9
                                                             - implicitHeaderHeight - implicitFooterHeight
                                                             - topPadding - bottomPadding - 2 * spacing))

    ListColumn {
        id: list
        objectName: "pidList"
        width: root.availableWidth
        implicitHeight: Math.max(56, Math.min(contentHeight, root._listRoom))
        height: Math.min(implicitHeight, root.availableHeight)
        spacing: 6
        clip: true
        model: root.groupedModel

        delegate: ItemDelegate {
            id: row
            required property string productId
            required property int count
            readonly property var product: Products.ProductsHelper ? Products.getDeviceDetails(Number(productId)) : null
            // Up and Down go from product to product; Return or Space picks one.
            readonly property bool listRow: true
            objectName: "pidRow"
            // A delegate takes no keys of its own accord.
            focusPolicy: Qt.StrongFocus
            width: list.width
            height: 56
            padding: 6
            onClicked: {
                root.selectedPid = Number(productId)
                root.accept()
            }

            contentItem: Item {
                Image {
                    id: icon
                    width: 32
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    sourceSize: Qt.size(32, 32)
                    source: row.product ? row.product.icon : ""
                    visible: source !== ""
                    Rectangle {
                        width: 16
                        height: 16
                        radius: 3
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        color: "#88333333"
                        border.width: 1
                        border.color: "#333333"
                        VLabel {
                            objectName: "countBadge"
                            anchors.centerIn: parent
                            font.pixelSize: 11
                            color: VStyle.titleTextColor
                            text: row.count
                        }
                    }
                }
                Column {
                    anchors.left: icon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    VLabel {
                        width: parent.width
                        font.pixelSize: 16
                        text: row.product ? row.product.family : ""
                    }
                    VLabel {
                        width: parent.width
                        font.pixelSize: 14
                        opacity: 0.54
                        wrapMode: Text.Wrap
                        text: row.product ? row.product.model : ""
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "black"
                    opacity: 0.12
                }
            }
        }

        VLabel {
            parent: list
            anchors.centerIn: parent
            visible: root.groupedModel.count === 0
            text: qsTr("No USB-connected products found.")
        }
    }
}
