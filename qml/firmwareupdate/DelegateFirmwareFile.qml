import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One firmware file of the library: the product it is for and its version.
// Hidden (and without height) when none of its product ids is in the filter.
Button {
    id: root

    property var firmwareInfo: ""
    property var pids: []
    property var product: pids.length > 0 ? Products.getDeviceDetails(pids[0]) : null
    property string versionFormat: product ? String(product.fwVersionFormat) : ""
    property var productIdFilter: 0
    property bool showFilename: false
    property bool showModel: true
    property bool showRemoveOption: false
    property bool showCheckBox: false
    property bool fileChecked: false
    property string fileName: ""
    property string filePath: ""

    readonly property bool compatible: productIdFilter === 0 || productIdFilter === undefined
                                       || Utils.hasCommonElement(pids, productIdFilter)

    signal fileSelected(string file)
    signal removeRequested()

    flat: true
    padding: 0
    topInset: 0
    bottomInset: 0
    visible: compatible
    height: compatible ? 96 : 0
    width: ListView.view ? ListView.view.width : implicitWidth
    background: Rectangle {
        color: root.down ? VStyle.backgroundSecondaryColor : "transparent"
    }
    onClicked: fileSelected(filePath)

    contentItem: RowLayout {
        spacing: 0

        CheckBox {
            objectName: "fileCheckBox"
            visible: root.showCheckBox
            checked: root.fileChecked
            // The row toggles it; a click on the box itself goes to the row.
            enabled: false
            Layout.leftMargin: 8
        }
        Image {
            objectName: "productIcon"
            Layout.leftMargin: 16
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            fillMode: Image.PreserveAspectFit
            source: root.product && root.product.icon ? root.product.icon : ""
        }
        ColumnLayout {
            Layout.leftMargin: 16
            Layout.fillWidth: true
            spacing: 2
            VLabel {
                objectName: "firstLine"
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                elide: Text.ElideRight
                text: root.showFilename ? root.fileName : (root.product ? String(root.product.family) : "")
            }
            VLabel {
                objectName: "modelLine"
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                elide: Text.ElideRight
                visible: root.showModel
                color: VStyle.descriptionTextColor
                text: root.product && root.product.model ? String(root.product.model) : ""
            }
            VLabel {
                objectName: "versionLine"
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                color: VStyle.descriptionTextColor
                text: root.firmwareInfo !== "" && root.firmwareInfo.appVersion !== undefined
                      ? Utils.firmwareVersion(root.firmwareInfo.appVersion, root.versionFormat) : ""
            }
        }
        ToolButton {
            objectName: "moreButton"
            visible: root.showRemoveOption
            Layout.rightMargin: VStyle.isDesktop ? 8 : 0
            contentItem: IconFont {
                name: "more_vert"
                color: "grey"
            }
            onClicked: rowMenu.open()

            VMenu {
                id: rowMenu
                MenuItem {
                    objectName: "removeItem"
                    text: qsTr("Remove")
                    onTriggered: removeDialog.open()
                }
            }
        }
    }

    VMessageDialog {
        id: removeDialog
        objectName: "removeDialog"
        destructive: true
        parent: Overlay.overlay
        title: qsTr("Remove file")
        text: qsTr("Remove %1?").arg(escapeHtml(root.fileName))
        onAccepted: root.removeRequested()
    }
}
