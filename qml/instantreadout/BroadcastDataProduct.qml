import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The instant-readout block under a device row: the value set of the
// device's product, its alarms in one row and its values in value rows,
// folded to one line or unfolded, the choice kept per product in the product
// store.
Item {
    id: root
    objectName: "broadcastDataProduct"

    property string bindPrefix: parent && parent.bindPrefix !== undefined ? parent.bindPrefix : ""
    property var product: parent && parent.product !== undefined ? parent.product : null
    property bool show: false
    property real itemHeight: state === "folded" ? Math.min(_targetHeight, theFlow.height) : theFlow.height
    property real _targetHeight: 24
    property real minimumHeight: alarmRow.visible ? alarmRow.height : 24
    property bool broadcastDataAvailable: false
    property bool disconnecting: false
    property bool connect: false
    readonly property bool broadCastDataReady: show && dataLoader.status === Loader.Ready
    readonly property QtObject broadcastData: broadCastDataReady ? dataLoader.item : null
    readonly property alias flow: theFlow

    // The key under which the product store keeps the product.
    readonly property string productKey: desc2.text

    function updateFoldStateSetting(folded) {
        if (ProductDB)
            ProductDB.setProductBroadcastDisplayMode(productKey, folded ? 0 : 1)
    }

    function getFoldStateSetting() {
        let mode = ProductDB ? ProductDB.getProductBroadcastDisplayMode(productKey) : -1
        if (mode === -1) {
            if (broadcastDataAvailable)
                updateFoldStateSetting(true)
            mode = 0
        }
        return mode === 0 ? "folded" : "unfolded"
    }

    function _load() {
        show = false
        // The old set and its rows go at once, before the next is asked for.
        dataLoader.asynchronous = false
        dataLoader.source = ""
        const file = product && product.broadcastDataComponent ? String(product.broadcastDataComponent) : ""
        if (file === "")
            return
        broadcastDataAvailable = false
        dataLoader.asynchronous = true
        dataLoader.setSource(Qt.resolvedUrl(file), { "bindPrefix": root.bindPrefix })
        dataLoader.active = true
        show = true
    }

    width: parent ? parent.width : 0
    height: parent && parent.visible ? itemHeight : 0
    visible: show
    state: "folded"

    onProductChanged: _load()
    Component.onCompleted: {
        if (product)
            _load()
    }
    onBroadcastDataAvailableChanged: {
        // Only stores the default mode of a product that has none yet.
        if (broadcastDataAvailable)
            getFoldStateSetting()
    }

    ZUdiItem {
        id: desc2
        bind: Utils.path(root.bindPrefix, "/Description2")
        text: valid && value !== undefined && value !== null ? String(value).replace("BLE", "").trim() : ""
        onTextChanged: {
            if (valid)
                root.state = root.getFoldStateSetting()
        }
    }

    // A device on a wire goes on reporting over it after a page lets go of
    // it, often the same values again: waiting for a changed one would hide
    // them for good. Only a radio link's values go stale with the link.
    ZUdiItem {
        id: connectionItem
        bind: Utils.path(root.bindPrefix, "/Mgmt/Connection")
        readonly property bool wired: valid
                                      && ["USB", "Serial", "ZA.Vuravi", "ZI.Var"].indexOf(String(value)) !== -1
    }

    ZUdiItem {
        id: connectItem
        bind: Utils.path(root.bindPrefix, "/Connect")
        onValueChanged: {
            if (!valid || value === undefined || value === null)
                return
            const connected = value === true || (value !== false && Number(value) !== 0)
            if (!connected && root.connect && !connectionItem.wired)
                root.disconnecting = true
            root.connect = connected
        }
    }

    Loader {
        id: dataLoader
        objectName: "dataLoader"
        asynchronous: true
        active: false
    }

    Item {
        id: flowContainer
        objectName: "flowContainer"
        anchors.left: parent.left
        anchors.top: parent.top
        width: moreButton.x + 30
        height: root.height
        clip: height < theFlow.height

        Flow {
            id: theFlow
            objectName: "theFlow"
            width: parent.width
            spacing: 2
            state: root.state

            BroadcastDataAlarmDelegate {
                id: alarmRow
                objectName: "alarmRow"
                width: shown ? theFlow.width : 0
                flowWidth: theFlow.width
                disconnecting: root.disconnecting
                onDisconnectEnded: root.disconnecting = false
                value: root.broadCastDataReady && root.broadcastDataAvailable && root.broadcastData
                       && typeof root.broadcastData.getAlarms === "function"
                       ? root.broadcastData.getAlarms() : []
            }

            Repeater {
                id: valueRows
                objectName: "valueRows"
                model: root.broadcastData ? root.broadcastData.values : []

                BroadcastDataDelegate {
                    required property QtObject modelData
                    objectName: "valueRow"
                    name: modelData.name
                    icon: modelData.icon
                    item: modelData.item
                    show: modelData.show
                    text: modelData.text
                    foldState: theFlow.state
                    flowWidth: theFlow.width
                    disconnecting: root.disconnecting
                    onDisconnectEnded: root.disconnecting = false
                    onShowChanged: {
                        if (show)
                            root.broadcastDataAvailable = true
                    }
                    Component.onCompleted: {
                        if (show)
                            root.broadcastDataAvailable = true
                    }
                }
            }
        }
    }

    ToolButton {
        id: moreButton
        objectName: "moreButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: flowContainer.y - 12
        visible: theFlow.height > 0
        contentItem: IconFont {
            objectName: "moreGlyph"
            name: root.state === "folded" ? "unfold_more" : "unfold_less"
            size: 24
            color: Material.color(Material.Grey)
        }
        onClicked: {
            root.state = root.state === "folded" ? "unfolded" : "folded"
            root.updateFoldStateSetting(root.state === "folded")
        }
    }

    states: [
        State {
            name: "folded"
            PropertyChanges { target: root; _targetHeight: root.minimumHeight }
        },
        State {
            name: "unfolded"
            PropertyChanges { target: root; _targetHeight: theFlow.height }
        }
    ]
    transitions: [
        Transition {
            from: "folded"
            to: "unfolded"
            SequentialAnimation {
                PauseAnimation { duration: 200 }
                NumberAnimation { target: root; property: "_targetHeight"; duration: 250 }
            }
        },
        Transition {
            from: "unfolded"
            to: "folded"
            SequentialAnimation {
                PauseAnimation { duration: 200 }
                NumberAnimation { target: root; property: "_targetHeight"; duration: 150 }
            }
        }
    ]
}
