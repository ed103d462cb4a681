#include "settings/AppFolders.h"

#include <QtCore/QStandardPaths>

namespace AppFolders {

QString data()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString firmware()
{
    return data() + QStringLiteral("/Firmware");
}

QString settings()
{
    return data() + QStringLiteral("/Settings");
}

QString trends()
{
    return data() + QStringLiteral("/Trends");
}

QString temp()
{
    return data() + QStringLiteral("/Temp");
}

} // namespace AppFolders
