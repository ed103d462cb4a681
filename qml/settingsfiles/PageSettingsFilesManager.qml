import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.folderlistmodel
import qml

// The settings files the user keeps in the program's settings folder: listed,
// searched, opened as demo devices, shared and removed. The list follows the
// folder, so a file saved or removed elsewhere shows up or leaves by itself.
VPage {
    id: root

    title: qsTr("Settings files")

    property bool showFileName: true
    property color toolBarPrimaryColor: VStyle.toolbarColor
    property color toolBarSecondaryColor: VStyle.primaryProfileContrastColor

    readonly property var _files: FileHandler
    readonly property var _manager: SettingsManager
    readonly property string _filter: searchBox.text !== "" ? searchBox.text : searchBox.preeditText
    property alias folderModel: folderModel
    property alias messageDialog: messageDialog
    // The demo device of the last file opened here.
    property string lastDemoUid: ""

    signal fileSelected(string file, int pid)

    // The first product the file names: the one its row shows.
    function firstProductId(file) {
        if (!_manager)
            return 0
        var ids = String(_manager.settingsInfo(file).prodIds).split(",")
        return ids[0] !== "" ? parseInt(ids[0]) : 0
    }

    function modelOf(pid) {
        return pid !== 0 ? String(Products.getDeviceDetails(pid).model || "") : ""
    }

    // A row shows while the search is found, in any letter case, in its name
    // or its model line.
    function matches(name, path) {
        var filter = _filter.toLowerCase()
        if (filter === "")
            return true
        return (name + "\n" + modelOf(firstProductId(path))).toLowerCase().indexOf(filter) !== -1
    }

    function _report(text) {
        messageDialog.text = text
        messageDialog.open()
    }

    onFileSelected: function (file, pid) {
        if (!_manager)
            return
        var product = Products.getDeviceDetails(pid)
        var uid = _manager.createFakeTarget(file, pid)
        lastDemoUid = uid
        if (uid === "")
            return
        LockedScreenController.enterDemoScreen(file, pid)
        var window = appWindow
        if (window)
            window.pushPage(window.pageArgument(product.page, { bindPrefix: uid }))
    }

    header: VToolBar {
        Material.background: root.toolBarPrimaryColor
        title: !VStyle.useLargeScreenLayout && searchBox.visible ? "" : root.title
        titleTextColor: root.toolBarSecondaryColor

        ToolButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            contentItem: IconFont {
                name: "arrow_back"
                color: root.toolBarSecondaryColor
            }
            onClicked: {
                if (stackView)
                    stackView.pop()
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
            }
            Item {
                width: 16
                height: 1
            }
            ToolButton {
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
        folder: root._files ? root._files.getSettingsLocation() : ""
        nameFilters: ["*.vozo"]
        showDirs: false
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
            model: folderModel
            readonly property int shownRows: {
                var n = 0
                for (var i = 0; i < folderModel.count; ++i) {
                    if (root.matches(folderModel.get(i, "fileName"), folderModel.get(i, "filePath")))
                        ++n
                }
                return n
            }
            delegate: DelegateSettingFile {
                fileName: model.fileName
                filePath: model.filePath
                fileUrl: model.fileUrl
                width: list.width
                height: show ? (VStyle.useLargeScreenLayout ? 88 : 72) : 0
                showFilename: root.showFileName
                showOptions: true
                filter: root._filter
                onFileSelected: function (file) {
                    root.fileSelected(file, root.firstProductId(file))
                }
            }
        }

        Column {
            objectName: "emptyState"
            z: -1
            anchors.centerIn: list
            width: list.width
            spacing: 16
            visible: list.shownRows === 0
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
                wrapMode: Text.Wrap
                font.pixelSize: 24
                opacity: 0.26
                text: qsTr("No files found")
            }
        }
    }

    VMessageDialog {
        id: messageDialog
        standardButtons: Dialog.Ok
    }

    Connections {
        target: root._manager
        ignoreUnknownSignals: true
        function onError(code) {
            if (code === 8)
                return
            root._report(qsTr("Error loading file:") + "<br><br>" + root._manager.errorDescription(code))
        }
        function onNoChangesFound() {
            root._report(qsTr("No settings differences found in selected file"))
        }
        function onMissingSettings(missing) {
            var text = qsTr("File created for a product running an older firmware version which doesn't support the following settings. Check it before applying the changes.") + "<br><br>"
            for (var i = 0; i < missing.length; ++i)
                text += " - " + messageDialog.escapeHtml(missing[i]) + "<br>"
            root._report(text)
        }
    }
}
