import QtQuick
import QtQuick.Controls
import qml

// The firmware file the user chose instead of the one the device is offered:
// what its reader makes of it, its reading for the update, and the message
// that refuses a file the update cannot use (unreadable, not an update file,
// over its reader's limit, or for another product). The page goes back once
// the user has read the message.
Item {
    id: manualFile

    // The chosen file; empty for the offered update.
    property string file: ""
    // What the reader found in the file: "" when it could not read it.
    readonly property var info: firmwareInfoTable.info(file)
    // A file over its reader's limit is refused unread; the user is told so,
    // at the choice or, when it has grown since, at the update.
    readonly property bool tooLarge: file !== "" && _tooLargeInfo !== ""
    readonly property alias dialog: invalidFileDialog
    // The device's product id, 0 while it is not known.
    property int productId: 0
    // The page's numbered texts of the updater families (UpdaterErrorTexts).
    property var errorTexts: null
    // Why the file, read, cannot update this device, in the words its update
    // would end with; "" when it can (or when that is not known yet).
    readonly property string refusal: _refusal(file, info, productId)

    signal refused()

    property bool _checked: false
    // The file's size refusal seen when the update was about to read it.
    property var _grownInfo: ""
    readonly property var _tooLargeInfo: _grownInfo !== "" ? _grownInfo
                                                           : info !== "" && info.tooLarge === true ? info : ""

    onFileChanged: _grownInfo = ""

    // A chosen file that gives no version to update to is refused, and so is
    // one that is not for this device: at once, not when Update fails.
    function check() {
        _checked = true
        if (file !== "" && (info === "" || info.appVersion === undefined || refusal !== ""))
            invalidFileDialog.open()
    }

    // The file is read whole to be sent: it may have been replaced or have
    // grown since it was chosen, so its size is checked again right before.
    // True when it is over the limit now; the user is told so.
    function refuseIfTooLarge() {
        var refused = FileHandler.firmwareSizeRefusal(Utils.fixFilePath(file))
        if (refused.tooLarge !== true)
            return false
        _grownInfo = refused
        invalidFileDialog.open()
        return true
    }

    // The chosen file as its reader opens it: a URL's path of a Windows
    // drive ("/C:/...") loses its leading slash.
    readonly property string openName: /^\/[A-Za-z]:/.test(file) ? file.substring(1) : file

    // Reads the chosen file for the update; `take(updater, content)` gets it
    // once read. A file that has grown since its choice is stopped before
    // by refuseIfTooLarge().
    function read(take) {
        Utils.readUpdateFile(openName, take)
    }

    // The device's product id may come after the page: the check is made
    // again once it is known.
    onRefusalChanged: {
        if (_checked && refusal !== "" && !invalidFileDialog.opened)
            invalidFileDialog.open()
    }

    function _refusal(chosen, read, product) {
        if (chosen === "" || read === "" || read.tooLarge === true || !errorTexts)
            return ""
        var lower = Utils.fixFilePath(chosen).toLowerCase()
        var family = lower.endsWith(".dup") ? "dup" : lower.endsWith(".xup") ? "xup" : ""
        if (family === "")
            return ""
        if (read.readResult !== undefined && Number(read.readResult) !== 0)
            return errorTexts.description(family, Number(read.readResult))
        if (read.appVersion === undefined || product <= 0)
            return ""
        if (firmwareInfoTable.productIds(read.prodIds).indexOf(product) >= 0)
            return ""
        // The codes each update ends with for a file of another product.
        return errorTexts.description(family, family === "dup" ? 90 : 66)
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
              ? Utils.firmwareTooLargeText(manualFile._tooLargeInfo.maxFileBytes)
              : manualFile.refusal !== ""
                ? manualFile.refusal
                : qsTranslate("PageFirmwareUpdate", "The selected file is not recognized as valid, or the file cannot be accessed. Update cannot be performed.")
        standardButtons: Dialog.Ok
        onAccepted: manualFile.refused()
    }
}
