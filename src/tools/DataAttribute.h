#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>

// What one log code means: its header texts, its device type, how its raw
// value becomes a cell, and which sheet takes it. Built from the program's
// attribute table; copies share the enumeration texts.
class DataAttribute
{
public:
    enum DataType { string = 0, enumeration = 1, floating = 2 };
    enum ExportType { n = 0, d = 1 };
    enum TargetTable { logData = 0, logDataHourlyDeltas = 1, lastLogDataOnly = 2 };

    using EnumTexts = QHash<int, QString>;

    DataAttribute() = default;
    // Throws the converter's exceptions on an unknown data type, export type,
    // target table or device type.
    DataAttribute(const QJsonObject& object, const QMap<int, QString>& deviceTypes,
                  const QHash<int, QSharedPointer<EnumTexts>>& enumTables);

    // The spreadsheet number format of a float attribute's "formatValueOnly".
    static QString formatOf(const QString& formatValueOnly);

    QString code;
    QString description;
    int idDeviceType = 0;
    QString sortOrder;
    DataType dataType = string;
    QString deviceTypeName;
    QSharedPointer<EnumTexts> enumTexts;
    ExportType exportType = n;
    TargetTable targetTable = logData;
    QString unit;
    QString format;
};
