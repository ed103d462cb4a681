import QtQuick
import QtQuick.Controls
import qml

// The found Bluetooth units one by one with check boxes. The first tick fixes
// the product: units of other products leave the list until the last tick is
// cleared, so one batch never mixes products. OK hands back each ticked
// unit's description 2, taken at the moment it was ticked.
VDialog {
    id: root

    property var model: []
    readonly property int modelCount: model ? model.length : 0
    property int selectedPid: 0
    property int selectedCount: 0
    property ListModel selectedModel: ListModel {}

    // A list model cleared before the dialog has completed keeps its rows:
    // the first rebuild waits for completion.
    property bool _completed: false

    signal addProduct(string desc2)

    function candidatePid(entry) {
        const items = entry ? entry.items : null
        const item = items ? items["ProductId"] : null
        return item && item.value !== undefined && item.value !== null ? Number(item.value) : 0
    }

    function updateModel() {
        if (!_completed)
            return
        // Ticks survive a rebuild by service uid.
        const ticked = ({})
        if (selectedCount > 0) {
            for (let i = 0; i < selectedModel.count; ++i) {
                const row = selectedModel.get(i)
                if (row.selected)
                    ticked[row.service] = row.desc2
            }
        }
        selectedModel.clear()
        let count = 0
        for (let i = 0; i < modelCount; ++i) {
            const entry = model[i]
            if (!entry)
                continue
            const pid = candidatePid(entry)
            if (selectedPid !== 0 && pid !== selectedPid)
                continue
            const wasTicked = ticked.hasOwnProperty(entry.service)
            selectedModel.append({
                "selected": wasTicked,
                "service": String(entry.service),
                "productId": pid,
                "customName": "",
                "desc2": wasTicked ? ticked[entry.service] : ""
            })
            if (wasTicked)
                ++count
        }
        selectedCount = count
    }

    function toggle(index, on, desc2) {
        const row = selectedModel.get(index)
        if (!row || row.selected === on)
            return
        selectedModel.setProperty(index, "selected", on)
        selectedCount += on ? 1 : -1
        if (on)
            selectedModel.setProperty(index, "desc2", desc2 === undefined || desc2 === null ? "" : String(desc2))
        else
            selectedModel.setProperty(index, "desc2", "")
        if (!on && selectedCount === 0)
            selectedPid = 0
        else if (on && selectedPid === 0)
            selectedPid = row.productId
    }

    title: qsTr("Select product") + "(" + selectedCount + ")"
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: Math.min(360, VStyle.windowWidth * 0.9)

    Component.onCompleted: {
        _completed = true
        updateModel()
    }
    onModelChanged: updateModel()
    onModelCountChanged: updateModel()
    onSelectedPidChanged: updateModel()
    onVisibleChanged: {
        if (visible)
            selectedPid = 0
    }
    onAccepted: {
        for (let i = 0; i < selectedModel.count; ++i) {
            const row = selectedModel.get(i)
            if (row.selected)
                addProduct(row.desc2)
        }
    }

    // As the list of products: the list takes what the window leaves beside
    // the title and the buttons, so that OK stays in the window.
    readonly property real _listRoom: Math.max(56, Math.min(320, (parent ? parent.height : VStyle.windowHeight) * 0.9
                                                             - implicitHeaderHeight - implicitFooterHeight
                                                             - topPadding - bottomPadding - 2 * spacing))

    ListColumn {
        id: list
        objectName: "productList"
        width: root.availableWidth
        implicitHeight: Math.max(56, Math.min(contentHeight, root._listRoom))
        height: Math.min(implicitHeight, root.availableHeight)
        spacing: 6
        clip: true
        model: root.selectedModel

        delegate: Item {
            id: row
            required property int index
            required property bool selected
            required property string service
            required property int productId
            readonly property var product: Products.ProductsHelper ? Products.getDeviceDetails(productId) : null
            // Up and Down go from unit to unit, Space ticks one.
            readonly property bool listRow: true
            readonly property alias keys: check
            objectName: "productRow"
            width: list.width
            height: 56

            ZUdiItem {
                id: customName
                bind: row.service + "/CustomName"
            }
            ZUdiItem {
                id: description2
                bind: row.service + "/Description2"
            }

            CheckBox {
                id: check
                objectName: "productCheck"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                checked: row.selected
                onToggled: root.toggle(row.index, checked, description2.value)
            }
            Image {
                id: icon
                anchors.left: check.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                sourceSize: Qt.size(32, 32)
                source: row.product ? row.product.icon : ""
                visible: source !== ""
            }
            Column {
                anchors.left: icon.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                VLabel {
                    objectName: "productName"
                    width: parent.width
                    font.pixelSize: 16
                    text: customName.valid && String(customName.value) !== ""
                          ? String(customName.value) : (row.product ? row.product.family : "")
                }
                VLabel {
                    width: parent.width
                    font.pixelSize: 14
                    opacity: 0.54
                    wrapMode: Text.Wrap
                    text: row.product ? row.product.model : ""
                }
            }
        }

        VLabel {
            parent: list
            anchors.centerIn: parent
            visible: root.modelCount === 0
            text: qsTr("No Bluetooth products found.")
        }
    }
}
