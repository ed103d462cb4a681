import QtQuick
import QtQuick.Controls
import qml

// The firmware file the user chose instead of the one the device is offered:
// what its reader makes of it, and the message that refuses a file the
// update cannot use (unreadable, not an update file, or over its reader's
// limit). The page goes back once the user has read the message.
Item {
    id: manualFile

    // The chosen file; empty for the offered update.
    property string file: ""
    // What the reader found in the file: "" when it could not read it.
    readonly property var info: firmwareInfoTable.info(file)
    // A file over its reader's limit is refused unread; the user is told so.
    readonly property bool tooLarge: file !== "" && info !== "" && info.tooLarge === true
    readonly property alias dialog: invalidFileDialog

    signal refused()

    // A chosen file that gives no version to update to is refused.
    function check() {
        if (file !== "" && (info === "" || info.appVersion === undefined))
            invalidFileDialog.open()
    }

    FirmwareInfoTable {
        id: firmwareInfoTable
    }

    // The texts keep the page's translation context, which they were
    // translated under.
    VMessageDialog {
        id: invalidFileDialog
        objectName: "invalidFileDialog"
        title: manualFile.tooLarge ? qsTranslate("PageFirmwareUpdate", "File too large")
                                   : qsTranslate("PageFirmwareUpdate", "Invalid or inaccessible file")
        text: manualFile.tooLarge
              ? qsTranslate("PageFirmwareUpdate", "The selected file is larger than %1 MiB, the most a firmware file of this kind may hold. Update cannot be performed.")
                .arg(Math.floor(Number(manualFile.info.maxFileBytes) / 1048576))
              : qsTranslate("PageFirmwareUpdate", "The selected file is not recognized as valid, or the file cannot be accessed. Update cannot be performed.")
        standardButtons: Dialog.Ok
        onAccepted: manualFile.refused()
    }
}
