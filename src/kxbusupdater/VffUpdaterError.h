#pragma once

#include "kxbusupdater/KxbusUpdaterExport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// The text the user sees for a bus firmware update's result: "V<code> - "
// and the code's message, the message translated in this class's context.
class KXBUSUPDATER_EXPORT VffUpdaterError : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        int code;
        const char* message;
    };
    static const Entry errors[35];

    using QObject::QObject;

    static QString getDescription(int code);
    Q_INVOKABLE QString description(int error) const { return getDescription(error); }
};
