.pragma library

// The texts for a serial port that the program found but could not open
// (DeviceDiscovery.serialPortProblems): a title, which the device list also
// shows as the port's line, and an explanation for the troubleshooting page
// that says what the user can do about it. The holder's process is in the
// log; the user closes a program by its window, not its number.

function _html(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;")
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
        var group = _html(problem.group)
        return qsTr("Your user account may not open the serial port %1, so a product on it cannot be found. The port belongs to the group \"%2\". Add your account to that group with this command:%3Then log out and log in again: the new group counts from the next login on.")
                   .arg(location).arg(group)
                   .arg("<br><br><tt>sudo usermod -aG " + group + " $USER</tt><br><br>")
    case "inUseByUs":
        return qsTr("Another copy of TamseloConnect uses the serial port %1. Close that copy, then refresh the device list.")
                   .arg(location)
    default:
        return qsTr("Another program has the serial port %1 open. Close that program, then refresh the device list.")
                   .arg(location)
    }
}
