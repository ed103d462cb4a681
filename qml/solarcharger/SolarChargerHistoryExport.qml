import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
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
    property alias saveDialog: saveDialog

    signal exported(string url, bool ok)

    function start() {
        if (!items)
            return
        if (VStyle.isDesktop) {
            saveDialog.open()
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

    FileChooser {
        id: saveDialog
        objectName: "historySaveDialog"
        kind: "historyCsv"
        title: qsTr("Export to CSV")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Comma-Separated Values (*.csv)")]
        onChosen: (fileUrl, path) => root.exportTo(String(fileUrl))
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
