import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One settings file of a folder list: the product it was made for (picture,
// family or file name, model, hardware revision), found through the settings
// manager; on request a menu to open, share or remove the file. The list
// sets fileName, filePath and fileUrl from its folder model's roles.
Rectangle {
    id: root

    // The folder model's roles for this row.
    property string fileName: ""
    property string filePath: ""
    property url fileUrl: ""

    property var settingsInfo: getSettingsInfo(filePath)
    property int productIdFilter: isFinite(_firstId) ? _firstId : 0
    property bool showFilename: true
    property string filter: ""
    property bool filterMatches: true
    property string path: ""
    property bool showOptions: false
    // A row without a settings file (not a ".vozo" path) shows no product.
    property var product: settingsInfo ? Products.getDeviceDetails(_firstId) : ({})
    readonly property bool show: filterMatches
    readonly property string revision: getRevision(product ? product.remark : "")
    readonly property string nameText: showFilename ? fileName : (product ? String(product.family || "") : "")
    readonly property string modelText: product ? String(product.model || "") : ""
    // The file's one product id, or 0 when it names several or none.
    readonly property int pid: pidOf(settingsInfo ? settingsInfo.prodIds : "")

    readonly property var _manager: SettingsManager
    readonly property var _files: FileHandler
    readonly property var _firstId: getIds(settingsInfo ? String(settingsInfo.prodIds) : "")[0]

    property alias optionsMenu: optionsMenu
    property alias removeDialog: removeDialog

    // Up and Down go from file to file, from its row or its menu button.
    readonly property bool listRow: true

    signal fileSelected(string file)

    function getSettingsInfo(file) {
        let text = String(file).replace("file://", "")
        if (/^\/[a-zA-Z]:/.test(text))
            text = text.substring(1)
        if (!/\.(vozo)$/.test(text.toLowerCase()))
            return ""
        path = text
        return _manager ? _manager.settingsInfo(text) : ""
    }

    // "5,3:4" gives 5, 3, 4: ranges are expanded in place, in order.
    function getIds(prd) {
        const ids = []
        const pieces = String(prd).split(",")
        for (let i = 0; i < pieces.length; ++i) {
            const piece = pieces[i]
            const colon = piece.indexOf(":")
            if (colon === -1) {
                ids.push(parseInt(piece))
                continue
            }
            const first = parseInt(piece.substring(0, colon))
            const last = parseInt(piece.substring(colon + 1).split(":")[0])
            for (let id = first; id <= last; ++id)
                ids.push(id)
        }
        return ids
    }

    function getRevision(remark) {
        const match = /rev(\d+)/.exec(String(remark === undefined || remark === null ? "" : remark))
        return match ? match[1] : ""
    }

    function pidOf(prodIds) {
        const id = Number(String(prodIds))
        return isFinite(id) ? id | 0 : 0
    }

    function _updateFilterMatches() {
        const search = filter.toLowerCase()
        filterMatches = search === "" || nameText.toLowerCase().indexOf(search) !== -1
                || modelText.toLowerCase().indexOf(search) !== -1
    }

    height: 96
    width: parent ? parent.width : 0
    color: VStyle.backgroundPrimaryColor
    visible: show

    onFilterChanged: _updateFilterMatches()
    Component.onCompleted: {
        if (filter !== "")
            _updateFilterMatches()
    }

    Button {
        objectName: "rowButton"
        anchors.fill: parent
        flat: true
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        background: Rectangle {
            color: parent.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
        }
        onClicked: root.fileSelected(root.filePath)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Image {
            objectName: "productImage"
            source: root.product && root.product.icon ? root.product.icon : ""
            sourceSize: Qt.size(48, 48)
            fillMode: Image.PreserveAspectFit
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.leftMargin: 16
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.alignment: Qt.AlignVCenter

            VLabel {
                objectName: "nameLine"
                text: root.nameText
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            VLabel {
                objectName: "modelLine"
                text: root.modelText
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "revisionBadge"
                visible: root.revision !== "" && root.revision !== "1"
                color: "gray"
                radius: 3
                width: revisionLabel.implicitWidth + 6
                height: revisionLabel.implicitHeight + 4

                VLabel {
                    id: revisionLabel
                    objectName: "revisionLabel"
                    anchors.centerIn: parent
                    text: "Rev" + root.revision
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    color: VStyle.titleTextColor
                }
            }
        }
        ToolButton {
            objectName: "optionsButton"
            visible: root.showOptions
            enabled: root.showOptions
            Layout.rightMargin: VStyle.isDesktop ? 8 : 0
            contentItem: IconFont {
                name: "more_vert"
                color: Material.color(Material.Grey)
            }
            onClicked: optionsMenu.popup()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.12
    }

    VMenu {
        id: optionsMenu
        MenuItem {
            objectName: "openItem"
            text: qsTr("Open")
            onTriggered: root.fileSelected(root.filePath)
        }
        MenuItem {
            objectName: "shareItem"
            text: qsTr("Share")
            onTriggered: PlatformHelper.shareFile(root.filePath)
        }
        MenuItem {
            objectName: "removeItem"
            text: qsTr("Remove")
            onTriggered: removeDialog.open()
        }
    }

    VMessageDialog {
        id: removeDialog
        objectName: "removeDialog"
        destructive: true
        title: qsTr("Remove file")
        text: qsTr("Remove %1?").arg(escapeHtml(root.fileName))
        onAccepted: {
            if (root._files)
                root._files.removeFile(root.fileUrl)
        }
    }
}
