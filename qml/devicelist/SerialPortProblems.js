.pragma library

// The texts for a serial port that the program found but could not open
// (DeviceDiscovery.serialPortProblems): one line for the device list, and a
// title and an explanation for the troubleshooting page, which say what the
// user can do about it.

function _html(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;")
}

function summary(problem) {
    switch (problem.reason) {
    case "noAccess":
        return qsTr("%1: no access to the port").arg(problem.port)
    case "inUseByUs":
        return qsTr("%1: in use by another copy of TamseloConnect").arg(problem.port)
    default:
        return qsTr("%1: in use by another program").arg(problem.port)
    }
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
        return qsTr("Your user account may not open the serial port %1, so a product on it cannot be found. The port belongs to the group \"%2\". Add your account to that group with this command:")
                   .arg(location).arg(group)
               + "<br><br><tt>sudo usermod -aG " + group + " $USER</tt><br><br>"
               + qsTr("Then log out and log in again: the new group counts from the next login on.")
    case "inUseByUs":
        return qsTr("Another copy of TamseloConnect uses the serial port %1. Close that copy, then refresh the device list.")
                   .arg(location)
    default:
        if (problem.pid > 0)
            return qsTr("Another program (process %2) has the serial port %1 open. Close that program, then refresh the device list.")
                       .arg(location).arg(problem.pid)
        return qsTr("Another program has the serial port %1 open. Close that program, then refresh the device list.")
                   .arg(location)
    }
}
