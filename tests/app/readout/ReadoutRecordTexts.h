#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>

// The texts of a published record's list (its alarms, its errors).
inline QStringList readoutTexts(const QJsonValue& array)
{
    QStringList list;
    const QJsonArray values = array.toArray();
    for (const QJsonValue& v : values)
        list.append(v.toString());
    return list;
}
