#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSettings>

// Qt's own text of a settings file (its IniFormat, which the native format
// writes on this system), made in memory. Qt's writer only writes to a file
// of its own, through a buffered QSaveFile: encoding there first would make
// a save depend on a second disk (a full temporary folder stopped every
// save) and cost two more disk syncs a save. The text is the one Qt 6 writes
// for a fresh file holding the same keys, byte for byte, so files stay
// readable by Qt and by earlier versions of the program.
namespace initext {

QByteArray encode(const QSettings::SettingsMap& map);

} // namespace initext
