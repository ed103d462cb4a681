import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Qt.labs.platform as Platform
import qml

// The export of a solar charger's daily history, the same from the History
// tab and from the large device page: a save dialog in the documents folder
// on desktop platforms, a fixed file in the temporary folder handed to the
// share function elsewhere. A file that could not be written is reported.
Item {
    id: root

    property var items: null
    // The file handed to the share function where there is no save dialog.
    property string fileName: "SolarHistory.csv"
    readonly property string iconName: VStyle.isDesktop ? "save" : "share"
    readonly property var _files: FileHandler
    readonly property var _platform: PlatformHelper
    property alias failureDialog: failure

    signal exported(string url, bool ok)

    function start() {
        if (!items)
            return
        if (VStyle.isDesktop) {
            dialogLoader.active = true
            dialogLoader.item.currentFolder = Platform.StandardPaths.writableLocation(
                        Platform.StandardPaths.DocumentsLocation)
            dialogLoader.item.open()
            return
        }
        var url = (_files ? _files.getTempLocation() : "") + "/" + fileName
        if (exportTo(url) && _platform)
            _platform.shareFile(url.replace("file://", ""))
    }

    function exportTo(url) {
        var ok = items.exportHistoryToCSV(url)
        exported(url, ok)
        if (!ok)
            failure.open()
        return ok
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: FileDialog {
            objectName: "saveDialog"
            fileMode: FileDialog.SaveFile
            nameFilters: ["Comma-Separated Values (*.csv)"]
            onAccepted: root.exportTo(String(selectedFile))
        }
    }

    VMessageDialog {
        id: failure
        objectName: "exportFailedDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Export failed")
        text: qsTr("The history could not be written to the chosen file.")
        standardButtons: Dialog.Ok
    }
}
