import qml

// HS inverter/chargers switch off during the update just as the QF ones do.
PageFirmwareUpdateDorvaQF {}
