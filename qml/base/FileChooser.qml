import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import qml

// A file dialog of the program. It opens where the user last chose a file of
// its `kind` (else in the documents folder, or home when there is none), has
// its title, says Save when it saves, asks before a save replaces a file, and
// answers with a local file whatever form the platform's dialog used:
// `chosen` gets it as a file URL, which the back ends read, and as a path.
// Made the first time it opens; `item` is the dialog itself.
LazyDialog {
    id: root

    // The settings key under which the last folder is kept: one per kind of
    // file ("settings", "csv", "report" ...).
    property string kind: ""
    property string title: ""
    property int fileMode: FileDialog.OpenFile
    property var nameFilters: []
    readonly property bool saving: fileMode === FileDialog.SaveFile
    readonly property alias replaceQuestion: replaceQuestion

    // The file waiting for the answer to the replace question.
    property url _pendingUrl: ""
    property string _pendingPath: ""
    property var _hookedField: null

    signal chosen(url fileUrl, string path)
    signal rejected()

    function open() {
        active = true
        item.currentFolder = DialogFiles.startFolder(kind)
        item.open()
        _hookNameField()
    }

    function _take(answer) {
        var path = DialogFiles.pathOf(answer)
        if (path === "") {
            console.warn("[FILES] The dialog's answer names no local file:", String(answer))
            return
        }
        DialogFiles.rememberFolder(kind, path)
        var url = DialogFiles.urlOf(path)
        if (saving && DialogFiles.fileExists(path)) {
            _pendingUrl = url
            _pendingPath = path
            replaceQuestion.open()
            return
        }
        chosen(url, path)
    }

    // Qt's own dialog (no platform theme) takes a typed name only when Enter
    // is pressed and keeps its accept button disabled until then: each edit
    // is handed on as if the edit were finished.
    function _hookNameField() {
        if (!saving)
            return
        var field = _findNameField(Overlay.overlay)
        if (!field || field === _hookedField)
            return
        field.textEdited.connect(function () { field.editingFinished() })
        _hookedField = field
    }

    function _findNameField(item) {
        if (!item)
            return null
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.objectName === "fileNameTextField" && child.visible)
                return child
            var found = _findNameField(child)
            if (found)
                return found
        }
        return null
    }

    sourceComponent: FileDialog {
        title: root.title
        fileMode: root.fileMode
        nameFilters: root.nameFilters
        acceptLabel: root.saving ? qsTr("Save") : qsTr("Open")
        // The question is asked here, once, whichever dialog the platform has.
        options: FileDialog.DontConfirmOverwrite
        onAccepted: root._take(selectedFile)
        onRejected: root.rejected()
    }

    VMessageDialog {
        id: replaceQuestion
        objectName: "replaceFileQuestion"
        title: qsTr("Replace file")
        text: qsTr("%1 already exists. Do you want to replace it?").arg(escapeHtml(root._pendingPath))
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.chosen(root._pendingUrl, root._pendingPath)
    }
}
