import QtQuick
import QtQuick.Dialogs
import com.tamselo.tamselo_connect 1.0
import qml

// A file dialog of the program. Each opening is a new dialog: it starts
// where a file of its `kind` was last read or written (else in the documents
// folder, or home when there is none) with an empty name field, has its
// title, says Save when it saves, asks before a save replaces a file, and
// takes a typed name exactly as typed. `chosen` gets the file as a file URL,
// which the back ends read, and as a path. Draws nothing.
Item {
    id: root

    // The settings key under which the last folder is kept: one per kind of
    // file ("settings", "csv", "report" ...).
    property string kind: ""
    property string title: ""
    property int fileMode: FileDialog.OpenFile
    property var nameFilters: []
    // False where the caller writes another file than the one named and
    // asks about that file itself.
    property bool confirmReplace: true
    readonly property bool saving: fileMode === FileDialog.SaveFile
    readonly property bool opened: dialog.opened

    signal chosen(url fileUrl, string path)
    signal rejected()

    function open() {
        dialog.folder = DialogFiles.startFolder(kind)
        dialog.open()
    }

    function close() {
        dialog.close()
    }

    // The caller writes another file than the answer named, as a name
    // with its extension added: that file's folder is kept once it is seen
    // written. Called from `chosen`, or later.
    function willWrite(path) {
        DialogFiles.noteChoice(kind, path, true)
    }

    // The dialog's answer, a local path. Its folder is the next start once
    // the file was read or written there, not before: a folder that refused
    // the write is not offered again.
    function take(path) {
        if (!String(path).startsWith("/")) {
            console.warn("[FILES] The dialog's answer names no local file:", path)
            return
        }
        DialogFiles.noteChoice(kind, path, saving)
        chosen(DialogFiles.urlOf(path), path)
        DialogFiles.settleChoice(kind)
    }

    visible: false

    FileChooserDialog {
        id: dialog
        title: root.title
        saving: root.saving
        nameFilters: root.nameFilters
        confirmReplace: root.confirmReplace
        acceptLabel: root.saving ? qsTr("Save") : qsTr("Open")
        onAccepted: path => root.take(path)
        onRejected: root.rejected()
    }
}
