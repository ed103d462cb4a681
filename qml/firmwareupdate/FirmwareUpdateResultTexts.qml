import QtQml
import qml

// The texts of a firmware update's outcome: what a result of the hub's start
// register or of a gateway means for the kind of firmware file, with the
// help that goes with a failure. "" stands for success.
QtObject {
    // Whether an update was started; from then on the texts follow what was
    // known of the device at the start: a device that restarts or drops off
    // reads as no product until it is back, and its result still belongs to
    // the updater that was started.
    property bool started: false
    // The extension of the product's firmware files (".dup", ".xup", ...)
    // and its connection now.
    property string currentExtension: ""
    property bool currentBluetooth: false
    // What they were when the update started.
    property string startedExtension: ""
    property bool startedBluetooth: false

    // The extension that names the updater that gave the result.
    readonly property string extension: started && startedExtension !== "" ? startedExtension
                                                                          : currentExtension
    // Over Bluetooth the help adds its tips for staying close and pairing.
    readonly property bool bluetooth: started ? startedBluetooth : currentBluetooth

    onStartedChanged: {
        if (started) {
            startedExtension = currentExtension
            startedBluetooth = currentBluetooth
        }
    }
    property UpdaterErrorTexts errorTexts: null

    function helpText() {
        var host = "https://" + Utils.shortLinkHost + "/"
        var text = ""
        if (bluetooth && extension !== ".evcsup")
            text += qsTr("<br><b> Bluetooth tips:</b> Stay as close to the product as possible during the update. If you can't reconnect, you may need to <a href=\"%1\">remove the product from the list of paired devices</a> first.").arg(host + "TamseloConnect-remove-pairing")
        text += qsTr("<br><br><a href=\"%1\">Check the manual for Troubleshooting tips.</a><br>Don't worry, it is always possible to recover your product.<br>When asking for help, make sure to mention the error code.").arg(host + "TamseloConnect-troubleshooting")
        return text
    }

    // The text for a result of the hub's start register; "" for success.
    // `previousFirmware`: the device was left running the firmware it had.
    function hubResultText(value, previousFirmware) {
        var v = Number(value)
        // 28: the interface refused before any unit was touched, so
        // there is nothing to restore.
        if (extension === ".vff" && v === 28)
            return "V28 - " + qsTr("The bus interface's firmware is too old for updating the units; update the bus interface first.")
        if (extension === ".vff")
            return v !== 0 ? errorTexts.description("vff", v) + qsTr("<br><b>Retry the update to restore the product firmware.</b>") + helpText() : ""
        if (v < 0x8000 || v > 0xFFFE)
            return ""
        var error = v - 0x8000
        var text
        switch (extension) {
        case ".bup":
            text = errorTexts.description("bup", error)
            break
        case ".dup":
            text = errorTexts.description("dup", error)
            break
        case ".xup":
            text = errorTexts.description("xup", error)
            break
        case ".evcsup":
            if (error === 0)
                text = qsTr("The firmware file couldn't be opened.")
            else if (error === 1)
                text = qsTr("Network data from the device couldn't be retrieved.")
            else if (error === 7)
                text = qsTr("The connection was broken due to disconnection from the network")
            else
                text = qsTr("Network error ") + error
            break
        default:
            text = "Uknown error " + error
        }
        if (previousFirmware)
            text += " " + qsTr("Nothing was erased: the product was restarted and runs its previous firmware.")
        return text + helpText()
    }

    function gatewayResultText(value) {
        var v = Number(value)
        if (v === 0)
            return ""
        var text
        if (extension === ".dup")
            text = errorTexts.description("dup", v)
        else if (extension === ".xup")
            text = errorTexts.description("xup", v)
        else
            text = "Uknown error " + v
        return text + helpText()
    }
}
