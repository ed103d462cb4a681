import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.folderlistmodel
import qml

// The settings files of one folder, searched from the tool bar; a tap hands
// the file and its product id to whoever opened the page, which stays on
// the stack until that caller moves on.
VPage {
    id: root

    property int productIdFilter: 0
    property bool showFileName: true
    property string settingsLocation: String(FileHandler.getSettingsLocation())

    property alias folderModel: folderModel
    property alias list: list
    property alias searchBox: searchBox
    readonly property string _filter: searchBox.text !== "" ? searchBox.text : searchBox.preeditText

    signal fileSelected(string file, int pid)

    title: qsTr("Settings files")
    toolBarPrimaryColor: VStyle.primaryColor
    toolBarSecondaryColor: VStyle.titleTextColor

    header: VToolBar {
        Material.background: root.toolBarPrimaryColor
        Material.foreground: root.toolBarSecondaryColor
        title: !VStyle.useLargeScreenLayout && searchBox.visible ? "" : root.title
        titleTextColor: root.toolBarSecondaryColor

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            contentItem: IconFont {
                name: "arrow_back"
                color: root.toolBarSecondaryColor
            }
            onClicked: {
                if (root._stackView)
                    root._stackView.pop()
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolBarSearchBox {
                id: searchBox
                objectName: "searchBox"
                width: VStyle.useLargeScreenLayout ? 246 : Math.max(0, root.width - 100)
                placeHolderText: qsTr("Search for a device")
                color: root.toolBarSecondaryColor
            }
            Item {
                width: 16
                height: 1
            }
            ToolButton {
                objectName: "searchToggle"
                visible: !VStyle.useLargeScreenLayout
                contentItem: IconFont {
                    name: "search"
                    color: root.toolBarSecondaryColor
                }
                onClicked: searchBox.toggle()
            }
        }
    }

    FolderListModel {
        id: folderModel
        folder: root.settingsLocation
        nameFilters: ["*.vozo"]
        caseSensitive: true
        showDirs: false
        showHidden: false
        showOnlyReadable: true
    }

    Pane {
        id: pane
        padding: 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: VStyle.useLargeScreenLayout ? 40 : 0
        Material.elevation: VStyle.useLargeScreenLayout ? 4 : 0
        Material.background: VStyle.backgroundPrimaryColor
        width: VStyle.useLargeScreenLayout ? root.width * 0.6 : root.width
        height: VStyle.useLargeScreenLayout
                ? Math.min(Math.max(300, list.contentHeight), root.height * 0.8 - 40)
                : root.availableHeight

        ListView {
            id: list
            objectName: "fileList"
            anchors.fill: parent
            clip: true
            spacing: 0
            model: folderModel
            // Rows hide themselves: the empty state shows once none is left.
            readonly property bool anyRowShown: contentHeight > 0

            ScrollBar.vertical: ScrollBar {
                policy: VStyle.isDesktop && list.contentHeight > list.height ? ScrollBar.AlwaysOn
                                                                             : ScrollBar.AsNeeded
                interactive: VStyle.isDesktop
            }

            delegate: DelegateSettingFile {
                fileName: model.fileName
                filePath: model.filePath
                fileUrl: model.fileUrl
                width: list.width
                height: show ? (VStyle.useLargeScreenLayout ? 88 : 72) : 0
                showFilename: root.showFileName
                productIdFilter: root.productIdFilter
                filter: root._filter
                onFileSelected: function (file) {
                    root.fileSelected(file, pid)
                }
            }
        }

        Column {
            objectName: "emptyState"
            z: -1
            anchors.centerIn: list
            width: list.width
            spacing: 16
            visible: !list.anyRowShown
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/theme/ic_battery_sad.svg"
                width: 98
                sourceSize.width: 98
                fillMode: Image.PreserveAspectFit
                opacity: 0.24
            }
            VLabel {
                x: 32
                width: parent.width - 66
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 24
                font.weight: Font.Medium
                opacity: 0.26
                text: qsTr("No devices found")
            }
        }
    }
}
