#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

namespace privatefolders {

// Points the standard config, data and cache locations at folders of this
// process alone, unless the run already chose its own (ctest gives each test
// folders in its build tree). QStandardPaths' test mode is no substitute: it
// puts them in ~/.qttest, which every copy of the test on the machine shares
// and which outlives the run, so two builds testing side by side read each
// other's event logs and update files.
inline bool use()
{
    static QTemporaryDir home;
    if (!home.isValid())
        return false;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, QFile::encodeName(home.filePath(QLatin1String(name))));
    }
    return true;
}

} // namespace privatefolders
