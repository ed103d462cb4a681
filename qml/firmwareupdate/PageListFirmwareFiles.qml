import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import qml

// Lets the user pick the firmware file for a manual update from the user's
// own firmware folder or the library's folder for the product, or from disk.
// For a bus system of several models it collects one file per model. It
// starts nothing: it pops itself and tells the opener what was chosen.
VPage {
    id: root

    property var productIdFilter: _productId.valid && _productId.value !== null ? Number(_productId.value) : 0
    property bool showBuiltInAndUserFirmware: false
    // Opened for a device with no application to run (an update broken off):
    // an empty library must not read as "up to date", and the way back is a
    // firmware file from the disk.
    property bool productHasNoFirmware: false
    property var product: {
        var first = Utils.isList(productIdFilter) ? (productIdFilter.length > 0 ? productIdFilter[0] : 0) : productIdFilter
        // No product named: the library of every product.
        return first ? Products.getDeviceDetails(first) : null
    }
    readonly property bool multiPidUpdate: Utils.isList(productIdFilter) && productIdFilter.length > 1
    property var selectedFirmwareFiles: []
    property var selectedFirmwareFilesInfo: []
    property var selectedFirmwarePids: []
    // Several-model mode only: the row that completes the selection.
    property string _lastClickedUrl: ""

    readonly property string extensionPattern: product && product.firmwareFileExtension
                                               ? String(product.firmwareFileExtension) : ""
    readonly property bool selectorUnlocked: _debugBuild || _unlocked
    property bool _unlocked: false
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property int filterIndex: selectorUnlocked ? selector.currentIndex : 0
    readonly property bool compatibilityFilter: filterIndex === 0 || filterIndex === 2
    readonly property ListModel shownModel: showBuiltInAndUserFirmware ? mergedList
                                                                       : (filterIndex < 2 ? userList : productList)
    readonly property url userFolder: FileHandler.getFirmwareLocation()
    property string productFolder: {
        var pid = Utils.isList(productIdFilter) ? (productIdFilter.length > 0 ? productIdFilter[0] : 0)
                                                : (productIdFilter === undefined || productIdFilter === null ? 0 : productIdFilter)
        var folder = FirmwareManager
                ? String(FirmwareManager.getFirmwareFolderByProductId(pid)) : ""
        return folder === "" ? "" : "file:" + folder
    }
    // The files beside the program: the update finder offers them as well,
    // so the list that follows an offer holds them too.
    property string programFolder: {
        var folder = FirmwareManager ? String(FirmwareManager.getProgramFirmwareFolder()) : ""
        return folder === "" ? "" : "file:" + folder
    }

    readonly property alias userList: userList
    readonly property alias productList: productList
    readonly property alias mergedList: mergedList
    readonly property alias selector: selector
    readonly property alias fileDialog: fileDialog

    signal fileSelected(string file, int pid)

    objectName: "PageListFirmwareFiles"
    title: ""

    function _pidOf(info) {
        if (info === "" || info === undefined || info === null || info.prodIds === undefined)
            return 0
        var text = String(info.prodIds).trim()
        if (/^0[xX][0-9A-Fa-f]+$/.test(text))
            return parseInt(text.substring(2), 16)
        return /^[0-9]+$/.test(text) ? parseInt(text, 10) : 0
    }

    function _finish(file, pid) {
        if (_stackView)
            _stackView.safePop()
        fileSelected(file, pid)
    }

    function _source(folderModel) {
        return folderModel === userFolderModel ? "user" : folderModel === programFolderModel ? "program" : "product"
    }

    function _entries(folderModel) {
        var list = []
        // A model without a folder lists the current directory: no source.
        var folder = folderModel === userFolderModel ? userFolder
                                                     : folderModel === programFolderModel ? programFolder : productFolder
        if (String(folder) === "")
            return list
        for (var i = 0; i < folderModel.count; ++i) {
            list.push({
                          "fileName": String(folderModel.get(i, "fileName")),
                          "filePath": String(folderModel.get(i, "filePath")),
                          "fileUrl": String(folderModel.get(i, "fileUrl")),
                          "userOwnedFile": folderModel === userFolderModel,
                          "source": _source(folderModel)
                      })
        }
        return list
    }

    // A source's own list becomes its listing; in the merged list its earlier
    // entries give way to the current ones at the end. The program's folder
    // has no list of its own.
    function _rebuild(folderModel) {
        var own = folderModel === userFolderModel ? userList : folderModel === productFolderModel ? productList : null
        var source = _source(folderModel)
        var entries = _entries(folderModel)
        if (own) {
            own.clear()
            for (var i = 0; i < entries.length; ++i)
                own.append(entries[i])
        }
        for (var j = mergedList.count - 1; j >= 0; --j) {
            if (mergedList.get(j).source === source)
                mergedList.remove(j)
        }
        for (var k = 0; k < entries.length; ++k)
            mergedList.append(entries[k])
    }

    function _dropEverywhere(fileUrl) {
        var lists = [userList, productList, mergedList]
        for (var l = 0; l < lists.length; ++l) {
            for (var i = lists[l].count - 1; i >= 0; --i) {
                if (lists[l].get(i).fileUrl === fileUrl)
                    lists[l].remove(i)
            }
        }
        var at = selectedFirmwareFiles.indexOf(fileUrl)
        if (at === -1) {
            var local = Utils.fixFilePath(fileUrl)
            at = selectedFirmwareFiles.indexOf(local)
        }
        if (at !== -1) {
            var files = selectedFirmwareFiles.slice()
            var infos = selectedFirmwareFilesInfo.slice()
            files.splice(at, 1)
            infos.splice(at, 1)
            selectedFirmwareFiles = files
            selectedFirmwareFilesInfo = infos
            _recomputePids()
        }
    }

    // A file of the program's firmware folder is deleted; a file the user
    // added from the dialog stays where the user keeps it: only its entry goes.
    function removeEntry(entry) {
        if (entry.source === "user")
            FileHandler.removeFile(entry.fileUrl)
        _dropEverywhere(entry.fileUrl)
    }

    function _recomputePids() {
        var pids = []
        for (var i = 0; i < selectedFirmwareFilesInfo.length; ++i) {
            var ids = firmwareInfoTable.productIds(selectedFirmwareFilesInfo[i] !== "" ? selectedFirmwareFilesInfo[i].prodIds : undefined)
            if (ids.length > 0)
                pids.push(ids[0])
        }
        selectedFirmwarePids = pids
    }

    // Returns the row's new tick state.
    function toggleSelection(path, info, url) {
        var files = selectedFirmwareFiles.slice()
        var infos = selectedFirmwareFilesInfo.slice()
        var at = files.indexOf(path)
        var ticked
        if (at !== -1) {
            files.splice(at, 1)
            infos.splice(at, 1)
            ticked = false
        } else {
            files.push(path)
            infos.push(info)
            ticked = true
        }
        selectedFirmwareFiles = files
        selectedFirmwareFilesInfo = infos
        _lastClickedUrl = url
        _recomputePids()

        var versionsMatch = true
        for (var i = 1; i < infos.length; ++i) {
            if (infos[i] === "" || infos[0] === "" || infos[i].appVersion !== infos[0].appVersion)
                versionsMatch = false
        }
        var wanted = Utils.isList(productIdFilter) ? Array.prototype.slice.call(productIdFilter) : [productIdFilter]
        var complete = selectedFirmwarePids.length > 0
                && Utils.checkArrayMatch(selectedFirmwarePids.slice(), wanted)
        if (complete && !versionsMatch)
            versionsDialog.open()
        else if (complete)
            _finish(url, _pidOf(info))
        return ticked
    }

    function rowClicked(entry, info) {
        if (multiPidUpdate) {
            toggleSelection(entry.filePath, info, entry.fileUrl)
            return
        }
        _finish(entry.fileUrl, _pidOf(info))
    }

    function fileChosen(url) {
        var text = String(url)
        if (multiPidUpdate) {
            var name = text.split(/[\/\\]/).pop()
            mergedList.append({
                                  "fileName": name,
                                  "filePath": text,
                                  "fileUrl": text,
                                  "userOwnedFile": true,
                                  "source": "dialog"
                              })
            return
        }
        _finish(text, 0)
    }

    ZUdiItem {
        id: _productId
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }

    FirmwareInfoTable {
        id: firmwareInfoTable
    }

    FolderListModel {
        id: userFolderModel
        objectName: "userFolderModel"
        folder: root.userFolder
        nameFilters: root.extensionPattern !== "" ? [root.extensionPattern] : ["*"]
        showDirs: false
        showOnlyReadable: true
        sortField: FolderListModel.Name
        onCountChanged: root._rebuild(userFolderModel)
        onStatusChanged: {
            if (status === FolderListModel.Ready)
                root._rebuild(userFolderModel)
        }
    }

    FolderListModel {
        id: productFolderModel
        objectName: "productFolderModel"
        folder: root.productFolder
        nameFilters: root.extensionPattern !== "" ? [root.extensionPattern] : ["*"]
        showDirs: false
        showOnlyReadable: true
        sortField: FolderListModel.Name
        onCountChanged: root._rebuild(productFolderModel)
        // A product without a library file leaves the list empty at once.
        onFolderChanged: root._rebuild(productFolderModel)
        onStatusChanged: {
            if (status === FolderListModel.Ready)
                root._rebuild(productFolderModel)
        }
    }

    FolderListModel {
        id: programFolderModel
        objectName: "programFolderModel"
        folder: root.programFolder
        // The program's own files lie there too: only firmware files count.
        nameFilters: root.extensionPattern !== "" ? [root.extensionPattern]
                                                  : firmwareInfoTable.rows.map(function (row) { return "*" + row.extension })
        showDirs: false
        showOnlyReadable: true
        sortField: FolderListModel.Name
        onCountChanged: root._rebuild(programFolderModel)
        onFolderChanged: root._rebuild(programFolderModel)
        onStatusChanged: {
            if (status === FolderListModel.Ready)
                root._rebuild(programFolderModel)
        }
    }

    ListModel {
        id: userList
    }
    ListModel {
        id: productList
    }
    ListModel {
        id: mergedList
    }

    header: VToolBar {
        id: toolBar
        Material.background: root.toolBarPrimaryColor
        title: ""

        MouseArea {
            objectName: "toolBarHold"
            anchors.fill: parent
            pressAndHoldInterval: 5000
            enabled: !root.selectorUnlocked
            onPressAndHold: {
                root._unlocked = true
                selector.popup.open()
            }
        }

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                name: root._stackView && root._stackView.depth > 0 ? "arrow_back" : "menu"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root._stackView)
                    root._stackView.safePop()
            }
        }

        ComboBox {
            id: selector
            objectName: "filterSelector"
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            enabled: root.selectorUnlocked
            visible: root.selectorUnlocked
            width: popup.visible ? 255 : implicitWidth
            font.pixelSize: 20
            Material.foreground: VStyle.titleTextColor
            model: root.selectorUnlocked
                   ? [qsTr("Library: Compatible"), qsTr("Library: All"), qsTr("Built-in: Compatible"), qsTr("Built-in: All")]
                   : [qsTr("Firmware library")]
        }

        VLabel {
            objectName: "libraryTitle"
            anchors.left: parent.left
            anchors.leftMargin: 72
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.selectorUnlocked
            color: VStyle.titleTextColor
            font.pixelSize: 20
            text: qsTr("Firmware library")
        }

        ToolButton {
            objectName: "openFileButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: VStyle.isDesktop
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Open from filesystem")
            contentItem: IconFont {
                name: "file_download"
                color: VStyle.titleTextColor
            }
            onClicked: fileDialog.open()
        }
    }

    background: Rectangle {
        color: VStyle.backgroundPrimaryColor
    }

    ListView {
        id: list
        objectName: "fileList"
        anchors.fill: parent
        spacing: 1
        clip: true
        model: root.shownModel
        visible: count > 0
        delegate: DelegateFirmwareFile {
            id: row
            required property var model
            firmwareInfo: firmwareInfoTable.info(model.fileUrl)
            pids: firmwareInfo !== "" ? firmwareInfoTable.productIds(firmwareInfo.prodIds) : []
            productIdFilter: root.compatibilityFilter ? root.productIdFilter : 0
            fileName: model.fileName
            filePath: model.filePath
            showFilename: model.userOwnedFile && !root.showBuiltInAndUserFirmware
            showRemoveOption: model.userOwnedFile
            showCheckBox: root.multiPidUpdate
            fileChecked: root.selectedFirmwareFiles.indexOf(model.filePath) !== -1
            onClicked: root.rowClicked({ "fileUrl": model.fileUrl, "filePath": model.filePath }, firmwareInfo)
            onRemoveRequested: root.removeEntry({ "fileUrl": model.fileUrl, "source": model.source })
        }
    }

    ColumnLayout {
        objectName: "emptyNote"
        anchors.centerIn: parent
        width: parent.width
        visible: !list.visible
        spacing: 16

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 98
            sourceSize.width: 98
            fillMode: Image.PreserveAspectFit
            opacity: 0.24
            source: "qrc:/theme/ic_advice.svg"
        }
        VLabel {
            objectName: "emptyNoteText"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 34
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 24
            font.styleName: "Medium"
            opacity: 0.26
            text: root.productHasNoFirmware
                  ? qsTr("Your product has no firmware, and the library holds none for it. Choose its firmware file to install it again.")
                  : qsTr("Your product is already running the latest firmware version.")
        }
        ButtonFlat {
            objectName: "chooseFileButton"
            Layout.alignment: Qt.AlignHCenter
            visible: root.productHasNoFirmware
            text: qsTr("Choose firmware file")
            Material.foreground: Material.Blue
            onClicked: fileDialog.open()
        }
    }

    FileChooser {
        id: fileDialog
        kind: "firmware"
        title: qsTr("Please select the update file")
        nameFilters: [root.extensionPattern !== "" ? root.extensionPattern : "*"]
        onChosen: (fileUrl, path) => root.fileChosen(fileUrl)
    }

    VMessageDialog {
        id: versionsDialog
        objectName: "versionsDialog"
        title: qsTr("Firmware versions")
        text: qsTr("<b>Firmware version does not match on the selected files.</b><br><br>All the products in the system must update to the same firmware version. Make sure to select the correct file for all the different models.")
        standardButtons: Dialog.Ok
    }
}
