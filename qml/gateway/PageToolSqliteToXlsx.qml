import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import qml

// Converts a gateway's log database into a workbook. The page only gathers
// the two paths, starts and cancels the converter ("PravikSqliteToXls") and
// shows its progress and its result; the converter checks the paths.
VPage {
    id: root

    readonly property var converter: PravikSqliteToXls
    readonly property TextField inputField: inputRow.field
    readonly property TextField outputField: outputRow.field
    property alias progressDialog: progressDialog
    property alias resultDialog: resultDialog
    property alias progressBar: progressBar
    property alias startButton: startButton
    property alias replaceDialog: replaceDialog

    // A chosen file's address as a path.
    function pathOfUrl(url) {
        return DialogFiles.pathOf(url)
    }

    // A name that ends in ".xlsx", in any case ("book.XLSX"), is a
    // workbook's name as it stands; any other gets ".xlsx", also one that
    // holds it elsewhere ("book.xlsx.bak", "old.xlsx copy"), which readers
    // would not take for a workbook. A folder's name ("out/") is left as it
    // is, for the converter to refuse: ".xlsx" would make it a hidden file.
    function withXlsx(path) {
        return /\.xlsx$/i.test(path) || path.endsWith("/") ? path : path + ".xlsx"
    }

    // The output the user agreed to have replaced; any other file there is
    // asked about first.
    property string _replaceAgreed: ""

    // An existing file is replaced only once the user said so, whether its
    // name was chosen or typed. The database itself is never offered for
    // replacing: the converter refuses it.
    function _mustAsk(path) {
        return path !== _replaceAgreed && DialogFiles.fileExists(path)
                && !DialogFiles.sameFile(path, inputField.text)
    }

    function _askReplace(path, thenStart) {
        replaceDialog.path = path
        replaceDialog.thenStart = thenStart
        replaceDialog.text = qsTr("A file named %1 already exists. Replace it?")
            .arg(Utils.escapeHtml(path.substring(path.lastIndexOf("/") + 1)))
        replaceDialog.open()
    }

    // The workbook may get ".xlsx" after the name the save dialog was given,
    // and so be another file than the one the dialog could ask about: the
    // dialog asks nothing, and the file written is asked about here, once.
    // No leaves the output as it was.
    function chooseOutput(chosen) {
        const path = withXlsx(chosen)
        saveLoader.willWrite(path)
        if (_mustAsk(path)) {
            _askReplace(path, false)
            return
        }
        outputField.text = path
    }

    // A typed name gets ".xlsx" as a chosen one does, and its file is asked
    // about the same way.
    function startConversion() {
        const typed = outputField.text
        const path = typed === "" ? "" : withXlsx(typed)
        if (path !== typed)
            outputField.text = path
        if (path !== "" && _mustAsk(path)) {
            _askReplace(path, true)
            return
        }
        _convert(path)
    }

    function _convert(path) {
        progressBar.value = 0
        progressDialog.open()
        // An error found at once arrives during this call, with the dialog open.
        if (converter)
            converter.start(inputField.text, path)
    }

    function showResult(text) {
        progressDialog.close()
        resultDialog.text = text
        resultDialog.open()
    }

    objectName: "praviklogconverter"
    title: qsTr("Orlin log converter")

    Connections {
        target: root.converter
        function onSignalProgress(percent) { progressBar.value = percent / 100 }
        function onSignalSuccess() {
            // The file there now is the new workbook: replacing it is asked again.
            root._replaceAgreed = ""
            root.showResult(qsTr("Orlin log succesfully converted"))
        }
        function onSignalError(error) { root.showResult(qsTr("Error: %1").arg(Utils.escapeHtml(error))) }
        function onSignalCancelled() { progressDialog.close() }
    }

    Pane {
        id: pane
        objectName: "converterPane"
        anchors.centerIn: parent
        // Narrow windows give the fields all but a margin: their names are
        // long in some languages.
        width: Math.min(550, root.width - 32)
        height: header.height + column.height + 40
        padding: 0
        Material.elevation: 8
        Material.background: VStyle.backgroundPrimaryColor

        Image {
            id: header
            y: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: pane.width - 32
            height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
            fillMode: Image.PreserveAspectFit
            sourceSize.width: width
            source: "/theme/pravik2xlsx.svg"
        }

        Column {
            id: column
            anchors.top: header.bottom
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: header.width
            spacing: 5

            PathRow {
                id: inputRow
                field.objectName: "inputField"
                button.objectName: "inputSelectButton"
                field.placeholderText: qsTr("Orlin database file")
                onSelect: openLoader.open()
            }

            PathRow {
                id: outputRow
                field.objectName: "outputField"
                button.objectName: "outputSelectButton"
                field.placeholderText: qsTr("Output")
                onSelect: saveLoader.open()
            }

            VButton {
                id: startButton
                objectName: "startButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Start conversion")
                enabled: !progressDialog.isOpened
                onClicked: root.startConversion()
            }
        }
    }

    component PathRow: Row {
        id: pathRow

        property alias field: pathField
        property alias button: selectButton

        signal select()

        width: parent.width
        spacing: 8

        TextField {
            id: pathField
            width: pathRow.width - selectButton.width - pathRow.spacing
            anchors.verticalCenter: parent.verticalCenter
            color: VStyle.normalTextColor
            placeholderTextColor: activeFocus ? VStyle.tamseloAccentColor : VStyle.descriptionTextColor
            selectByMouse: true
        }

        VButton {
            id: selectButton
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Select")
            onClicked: pathRow.select()
        }
    }

    FileChooser {
        id: openLoader
        objectName: "openDatabaseDialog"
        kind: "gatewayLog"
        title: "Please select the Orlin database file"
        fileMode: FileDialog.OpenFile
        onChosen: (fileUrl, path) => inputField.text = root.pathOfUrl(fileUrl)
    }

    FileChooser {
        id: saveLoader
        objectName: "saveWorkbookDialog"
        kind: "workbook"
        title: qsTr("Save xlsx as")
        fileMode: FileDialog.SaveFile
        nameFilters: ["*.xlsx"]
        confirmReplace: false
        onChosen: (fileUrl, path) => root.chooseOutput(root.pathOfUrl(fileUrl))
    }

    VMessageDialog {
        id: replaceDialog
        destructive: true

        property string path: ""
        // Asked by START: Yes goes on with the conversion.
        property bool thenStart: false

        objectName: "replaceDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Replace file?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            root._replaceAgreed = path
            root.outputField.text = path
            if (thenStart)
                root._convert(path)
        }
        onClosed: {
            path = ""
            thenStart = false
        }
    }

    VMessageDialog {
        id: progressDialog
        objectName: "progressDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        standardButtons: Dialog.Cancel
        // Closes at once; the converter's later signalCancelled finds it closed.
        onRejected: {
            if (root.converter)
                root.converter.stop()
        }

        VLabel {
            objectName: "progressLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Math.round(progressBar.value * 100) + "%"
        }

        ProgressBar {
            id: progressBar
            objectName: "progressBar"
            Layout.fillWidth: true
            from: 0
            to: 1
            // The workbook is being finished: no share of rows to show.
            indeterminate: value === 1
        }
    }

    VMessageDialog {
        id: resultDialog
        objectName: "resultDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        standardButtons: Dialog.Ok
    }
}
