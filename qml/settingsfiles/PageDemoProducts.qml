import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.folderlistmodel
import qml

// The demo library: the demo settings files built into the program, browsed
// family by family or searched all at once; a file opens as a demo device,
// a service of the item tree made from the file, on the product's own page.
// The search index is built once per page, one folder listing per family.
VPage {
    id: root

    property bool indexReady: false
    property int _pendingFamilyScans: 0
    readonly property string _query: searchPane.text
    readonly property var _manager: SettingsManager
    readonly property var _profiles: ProfileManager
    property var _lock: LockedScreenController
    property var _window: appWindow

    function _familyVisible(fam) {
        if (!fam)
            return false
        switch (String(fam.visibility)) {
        case "profile": {
            const profile = _profiles ? _profiles.activeProfile : null
            return !!profile && !!fam.profileName && String(profile.name) === String(fam.profileName)
        }
        case "debug":
            return PlatformHelper.isDebugBuild === true
        case "release":
            return true
        }
        return false
    }

    function _resolveProduct(filePath, fileName) {
        const out = {
            "productFamily": String(fileName).replace(/\.vozo$/i, ""),
            "productModel": "",
            "prodIds": 0
        }
        const ids = _manager ? _manager.getProductIds(String(filePath)) : []
        if (ids && ids.length > 0)
            out.prodIds = Number(ids[0])
        if (out.prodIds) {
            const details = Products.getDeviceDetails(out.prodIds)
            if (details && details.family)
                out.productFamily = String(details.family)
            if (details && details.model)
                out.productModel = String(details.model)
        }
        return out
    }

    function _buildIndex() {
        _pendingFamilyScans = 0
        for (let i = 0; i < familiesModel.count; ++i) {
            const fam = familiesModel.get(i)
            if (!_familyVisible(fam))
                continue
            ++_pendingFamilyScans
            familyScan.createObject(root, {
                "familyName": fam.name,
                "familyIcon": fam.icon,
                "familyFolder": fam.folder,
                "folder": fam.folder
            })
        }
        if (_pendingFamilyScans === 0)
            indexReady = true
    }

    // One family's files, sorted, go in as one block at the family's place
    // in name order, whatever order the folders finish in.
    function _addFamily(scan) {
        const entries = []
        for (let i = 0; i < scan.count; ++i) {
            const url = scan.get(i, "fileUrl")
            const name = String(scan.get(i, "fileName"))
            const product = _resolveProduct(url, name)
            const entry = {
                "familyName": scan.familyName,
                "familyIcon": scan.familyIcon,
                "folder": scan.familyFolder,
                "file": String(url),
                "productFamily": product.productFamily,
                "productModel": product.productModel,
                "prodIds": product.prodIds,
                "searchBlob": (product.productFamily + " " + scan.familyName).toLowerCase()
            }
            entries.push(entry)
        }
        entries.sort((a, b) => a.productFamily.localeCompare(b.productFamily))
        let at = allFilesModel.count
        for (let i = 0; i < allFilesModel.count; ++i) {
            if (String(allFilesModel.get(i).familyName).localeCompare(scan.familyName) > 0) {
                at = i
                break
            }
        }
        for (let i = 0; i < entries.length; ++i)
            allFilesModel.insert(at + i, entries[i])
        --_pendingFamilyScans
        if (_pendingFamilyScans <= 0)
            indexReady = true
        scan.destroy()
    }

    function _rebuildResults() {
        searchResultsModel.clear()
        const query = (searchPane.text + " " + searchPane.preeditText).trim().toLowerCase()
        if (query === "")
            return
        for (let i = 0; i < allFilesModel.count; ++i) {
            const entry = allFilesModel.get(i)
            if (String(entry.searchBlob).indexOf(query) === -1)
                continue
            const copy = {
                "familyName": entry.familyName,
                "familyIcon": entry.familyIcon,
                "folder": entry.folder,
                "file": entry.file,
                "productFamily": entry.productFamily,
                "productModel": entry.productModel,
                "prodIds": entry.prodIds
            }
            searchResultsModel.append(copy)
        }
    }

    function _pageFor(product) {
        return product && product.page ? String(product.page) : ""
    }

    function _openDemo(file, pid, holder) {
        if (!_manager)
            return ""
        const product = Products.getDeviceDetails(pid)
        const prefix = _manager.createFakeTarget(String(file), pid)
        if (holder)
            holder.bindPrefix = prefix
        if (prefix === "")
            return ""
        _lock.enterDemoScreen(String(file), pid)
        if (_window)
            _window.pushPage(_window.pageArgument(_pageFor(product), { "bindPrefix": prefix }))
        return prefix
    }

    function _pushFamily(fam) {
        if (!_window)
            return
        _window.pushPage([pageModels, { "showFileName": false, "settingsLocation": fam.folder }])
    }

    title: qsTr("Demo products")

    Component.onCompleted: {
        // The families' QT_TR_NOOP() names, in the current language.
        Translations.followTexts(familiesModel, ["name"])
        _buildIndex()
    }

    Timer {
        id: searchDebounce
        interval: 150
        onTriggered: root._rebuildResults()
    }

    Component {
        id: familyScan
        FolderListModel {
            property string familyName: ""
            property string familyIcon: ""
            property string familyFolder: ""
            nameFilters: ["*.vozo"]
            showFiles: true
            showDirs: false
            showOnlyReadable: true
            onStatusChanged: {
                if (status === FolderListModel.Ready)
                    root._addFamily(this)
            }
        }
    }

    Component {
        id: pageModels
        PageListSettingsFiles {
            id: fileList
            title: qsTr("Demo products")
            toolBarPrimaryColor: VStyle.toolbarProfileColor
            toolBarSecondaryColor: VStyle.primaryProfileContrastColor
            showFileName: false
            onFileSelected: (file, pid) => root._openDemo(file, pid, fileList)
        }
    }

    ListModel {
        id: allFilesModel
        objectName: "allFilesModel"
    }
    ListModel {
        id: searchResultsModel
        objectName: "searchResultsModel"
    }

    // The families in browse order. "Quendo Smart & XS" is a name that is
    // shown as it is in every language.
    ListModel {
        id: familiesModel
        objectName: "familiesModel"
        ListElement { name: QT_TR_NOOP("Tressan Chargers"); icon: "qrc:/theme/ic_lmw.svg"; folder: "qrc:/settings_files/demos/tressan_charger"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Zcm battery monitors"); icon: "qrc:/theme/ic_zcm.svg"; folder: "qrc:/settings_files/demos/zcm"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Energy Meter"); icon: "qrc:/theme/ic_energymeter.svg"; folder: "qrc:/settings_files/demos/energymeter"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("EV Charging Station"); icon: "qrc:/theme/ic_evcs.svg"; folder: "qrc:/settings_files/demos/evcs"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Strevin"); icon: "qrc:/theme/ic_strevin.svg"; folder: "qrc:/settings_files/demos/strevin"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Inverter/Chargers (ZI.Var)"); icon: "qrc:/theme/ic_dorvaplus.svg"; folder: "qrc:/settings_files/demos/inverters_chargers"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Inverter QF Smart"); icon: "qrc:/theme/ic_inverter_qf.svg"; folder: "qrc:/settings_files/demos/inverter_qf"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Dorva QF Smart"); icon: "qrc:/theme/ic_dorva_qf_solar.svg"; folder: "qrc:/settings_files/demos/dorva_qf"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Dorva HS"); icon: "qrc:/theme/ic_dorva_hs.svg"; folder: "qrc:/settings_files/demos/dorva_hs"; visibility: "debug" }
        ListElement { name: QT_TR_NOOP("Ostmer Chargers"); icon: "qrc:/theme/ic_lmw_ip67.svg"; folder: "qrc:/settings_files/demos/ostmer"; visibility: "profile"; profileName: "Ostmer" }
        ListElement { name: QT_TR_NOOP("Tavok Rezur OVA"); icon: "qrc:/theme/ic_tavok_smart_bms.svg"; folder: "qrc:/settings_files/demos/tavokrezurova"; visibility: "release" }
        ListElement { name: "Quendo Smart & XS"; icon: "qrc:/theme/ic_quendo_smart.svg"; folder: "qrc:/settings_files/demos/quendosmart"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Inverters"); icon: "qrc:/theme/ic_inverter_kxdirect_250_500.svg"; folder: "qrc:/settings_files/demos/alvest_inverter"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Ombrin"); icon: "qrc:/theme/ic_orn.svg"; folder: "qrc:/settings_files/demos/ombrin"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Smart Chargers"); icon: "qrc:/theme/ic_smart_charger_IP43_3_outputs_generic.svg"; folder: "qrc:/settings_files/demos/alvest_smart_charger"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Solar chargers"); icon: "qrc:/theme/ic_mppt.svg"; folder: "qrc:/settings_files/demos/solar_charger"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Brevan"); icon: "qrc:/theme/ic_brevan.svg"; folder: "qrc:/settings_files/demos/brevan"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Pimbrel"); icon: "qrc:/theme/ic_pimbrel.svg"; folder: "qrc:/settings_files/demos/pimbrel"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Quiltar"); icon: "qrc:/theme/ic_quiltar.svg"; folder: "qrc:/settings_files/demos/quiltar"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Rezur OVA"); icon: "qrc:/theme/ic_smart_bms_12-200.svg"; folder: "qrc:/settings_files/demos/rezurova"; visibility: "debug" }
        ListElement { name: QT_TR_NOOP("Zezur ORO DA"); icon: "qrc:/theme/ic_zezuroroda.svg"; folder: "qrc:/settings_files/demos/zezuroroda"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Smart Guldren"); icon: "qrc:/theme/ic_smart_guldren_65A.svg"; folder: "qrc:/settings_files/demos/grt"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Pramel"); icon: "qrc:/theme/ic_pramel.svg"; folder: "qrc:/settings_files/demos/pramel"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Lodrik"); icon: "qrc:/theme/ic_lodrik.svg"; folder: "qrc:/settings_files/demos/lodrik"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("Nuvrel NG"); icon: "qrc:/theme/ic_nuvrel_ng.svg"; folder: "qrc:/settings_files/demos/nuvrelng"; visibility: "release" }
        ListElement { name: QT_TR_NOOP("ZI.Var BMS"); icon: "qrc:/theme/ic_smartkxbusbms.svg"; folder: "qrc:/settings_files/demos/kxbusbms"; visibility: "release" }
    }

    header: VToolBar {
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.primaryProfileContrastColor
        titleTextColor: VStyle.primaryProfileContrastColor
        title: !VStyle.useLargeScreenLayout && searchPane.visible ? "" : root.title

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            contentItem: IconFont {
                name: root._stackView && root._stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root._stackView)
                    root._stackView.safePop()
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolBarSearchBox {
                id: searchPane
                objectName: "searchPane"
                width: VStyle.useLargeScreenLayout ? 246 : Math.max(0, root.width - 100)
                placeHolderText: qsTr("Search for a device")
                color: root.toolBarSecondaryColor
                onTextChanged: searchDebounce.restart()
                onPreeditTextChanged: searchDebounce.restart()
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
                onClicked: searchPane.toggle()
            }
        }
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
            objectName: "demoList"
            anchors.fill: parent
            clip: true
            spacing: 0
            cacheBuffer: 400
            reuseItems: true
            readonly property bool searching: root._query !== ""
            model: searching ? searchResultsModel : familiesModel
            delegate: searching ? resultRow : familyRow

            section.property: "familyName"
            section.criteria: ViewSection.FullString
            section.delegate: Rectangle {
                required property string section
                width: ListView.view.width
                height: 30
                color: VStyle.backgroundSecondaryColor
                Rectangle {
                    width: parent.width
                    height: 1
                    color: VStyle.backgroundContrastColor
                }
                VLabel {
                    anchors.centerIn: parent
                    font.pixelSize: 16
                    text: parent.section
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: VStyle.backgroundContrastColor
                }
            }

            ScrollBar.vertical: ScrollBar {
                policy: VStyle.isDesktop && list.contentHeight > list.height ? ScrollBar.AlwaysOn
                                                                             : ScrollBar.AsNeeded
                interactive: VStyle.isDesktop && (hovered || pressed)
            }
        }

        VLabel {
            objectName: "indexingHint"
            anchors.centerIn: parent
            opacity: 0.6
            visible: !root.indexReady && root._query !== ""
            text: qsTr("Indexing devices…")
        }
        // A search that finds nothing says so, rather than leaving the card
        // blank.
        VLabel {
            objectName: "noResultsHint"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            opacity: 0.6
            visible: root.indexReady && list.searching && !searchDebounce.running && searchResultsModel.count === 0
            text: qsTr("No demo product found")
        }
    }

    Component {
        id: familyRow
        DemoLibraryRow {
            required property string name
            required property string icon
            required property string folder
            required property string visibility
            required property var model
            readonly property bool shown: root._familyVisible(model)
            objectName: "familyRow"
            width: ListView.view ? ListView.view.width : 0
            height: shown ? (VStyle.useLargeScreenLayout ? 88 : 72) : 0
            visible: shown
            iconSource: icon
            lines: [name]
            onClicked: root._pushFamily({ "folder": folder })
        }
    }

    Component {
        id: resultRow
        DemoLibraryRow {
            required property string familyIcon
            required property string file
            required property string productFamily
            required property string productModel
            required property int prodIds
            objectName: "resultRow"
            width: ListView.view ? ListView.view.width : 0
            height: VStyle.useLargeScreenLayout ? 88 : 72
            iconSource: familyIcon
            lines: [productFamily, productModel]
            // 0: the file's ids could not be read; the settings manager refuses it.
            onClicked: root._openDemo(file, prodIds, null)
        }
    }
}
