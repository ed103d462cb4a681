#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

// The firmware library's folders per file kind; an empty text means no
// folder of that kind.
struct FirmwarePaths
{
    QString dupFolder;
    QString xupFolder;
    QString evcsFolder;
    QString bleFolder;
    QString vupFolder;
    QString busFolder;
    QString minFwVersionsFile;
};

Q_DECLARE_METATYPE(FirmwarePaths)
