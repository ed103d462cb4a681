.pragma library

// The texts for a serial port that the program found but could not open
// (DeviceDiscovery.serialPortProblems): a title, which the device list also
// shows as the port's line, an explanation for the troubleshooting page
// that says what the user can do about it, and the command it gives, which
// the page offers to copy. The holder's process is in the log; the user
// closes a program by its window, not its number.

function _html(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;")
}

// A path as one word of a shell command line.
function _shellWord(text) {
    text = String(text)
    if (/^[A-Za-z0-9_.\/+-]+$/.test(text))
        return text
    return "'" + text.replace(/'/g, "'\\''") + "'"
}

// The command that removes the cause, "" when there is none to type.
function command(problem) {
    switch (problem.reason) {
    case "noAccess":
        return problem.group ? "sudo usermod -aG " + _shellWord(problem.group) + " $USER" : ""
    case "staleLock":
    case "notALock":
        // A folder and what may be in it: plain rm refuses a folder.
        return (problem.lockIsFolder ? "sudo rm -r -- " : "sudo rm -- ") + _shellWord(problem.lockFile)
    }
    return ""
}

function _commandBlock(problem) {
    return "<br><br><tt>" + _html(command(problem)) + "</tt><br><br>"
}

function title(problem) {
    if (problem.reason === "noAccess")
        return qsTr("No access to %1").arg(problem.port)
    return qsTr("%1 is in use").arg(problem.port)
}

function details(problem) {
    var location = "<b>" + _html(problem.location) + "</b>"
    switch (problem.reason) {
    case "noAccess":
        if (!problem.group)
            return qsTr("Your user account may not open the serial port %1, so a product on it cannot be found. Only the administrator (root) may open it: no group gives access to it. Ask the administrator of this computer to give your account access to the port.")
                       .arg(location)
        return qsTr("Your user account may not open the serial port %1, so a product on it cannot be found. The port belongs to the group \"%2\". Add your account to that group with this command:%3Then log out and log in again: the new group counts from the next login on.")
                   .arg(location).arg(_html(problem.group)).arg(_commandBlock(problem))
    case "staleLock":
        return qsTr("The serial port %1 is marked as in use by the lock file %2, which a program left behind when it ended. Your user account may not remove it. Remove it with this command:%3Then refresh the device list.")
                   .arg(location).arg("<b>" + _html(problem.lockFile) + "</b>").arg(_commandBlock(problem))
    case "notALock":
        return qsTr("The serial port %1 is marked as in use by %2, which is no lock file that a program writes, so TamseloConnect leaves the port alone. If no program of yours made it, remove it with this command:%3Then refresh the device list.")
                   .arg(location).arg("<b>" + _html(problem.lockFile) + "</b>").arg(_commandBlock(problem))
    case "inUseByUs":
        if (problem.otherUser)
            return qsTr("Another user of this computer has the serial port %1 open in their copy of TamseloConnect. The port is free once they close that copy or log out; then refresh the device list.")
                       .arg(location)
        return qsTr("Another copy of TamseloConnect uses the serial port %1. Close that copy, then refresh the device list.")
                   .arg(location)
    default:
        // A lock or flock whose process is another user's: this account
        // cannot close it.
        if (problem.otherUser)
            return qsTr("A program of another user of this computer holds the serial port %1. Your account cannot close it: the port is free once that user closes the program or logs out, or once the administrator of this computer ends it. Then refresh the device list.")
                       .arg(location)
        return qsTr("Another program has the serial port %1 open. Close that program, then refresh the device list.")
                   .arg(location)
    }
}
