#pragma once

#include <QtCore/QString>

// The folders below the program's writable data folder where files the user
// receives, saves and exports land. One place for the names, so the settings
// side and the firmware library agree on them. Asking for a folder does not
// create it.
namespace AppFolders {

// The per-user local data folder of the program, without a trailing slash.
QString data();
// Firmware files received from outside.
QString firmware();
// Settings files saved from devices or received from outside.
QString settings();
// Trend backups, one per device serial.
QString trends();
// Exports and fetched files that pages write for a moment.
QString temp();

} // namespace AppFolders
