/*
 * Turns one JSON object of the attribute table into a checked attribute. The constructor reads the
 * plain texts, maps three keywords to enum values, then joins in the enumeration texts and the
 * device type name from the tables it is given. A keyword or device type it does not know ends in
 * an exception, so no half-read attribute gets out.
 */
#include "tools/DataAttribute.h"

#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"

#include <QtCore/QObject>

using namespace PRAVIKSQLiteQueueToXLSExceptions;

DataAttribute::DataAttribute(const QJsonObject& object, const QMap<int, QString>& deviceTypes,
                             const QHash<int, QSharedPointer<EnumTexts>>& enumTables)
{
    // A missing key or a value of another JSON type raises no error in these four: toString()
    // gives an empty text, toInt() 0. A sortOrder written as the number 5 is thus read as empty.
    code = object.value(QLatin1String("code")).toString();
    description = object.value(QLatin1String("description")).toString();
    idDeviceType = object.value(QLatin1String("idDeviceType")).toInt();
    sortOrder = object.value(QLatin1String("sortOrder")).toString();

    const QString type = object.value(QLatin1String("dataType")).toString();
    if (type == QLatin1String("string"))
        dataType = string;
    else if (type == QLatin1String("float"))
        dataType = floating;
    else if (type == QLatin1String("enum"))
        dataType = enumeration;
    else
        throw ParseError() << QStringLiteral(
            "Unknown datatype detected while reading data attributes");

    // Compared exactly, case included; a missing key reads as empty and throws too.
    const QString exportText = object.value(QLatin1String("exportType")).toString();
    if (exportText == QLatin1String("n"))
        exportType = n;
    else if (exportText == QLatin1String("d"))
        exportType = d;
    else
        throw DataAttributesException()
            << QObject::tr("Undefined export type %1 detected").arg(exportText);

    const QString target = object.value(QLatin1String("targetTable")).toString();
    if (target == QLatin1String("logData"))
        targetTable = logData;
    else if (target == QLatin1String("logDataHourlyDeltas"))
        targetTable = logDataHourlyDeltas;
    else if (target == QLatin1String("lastLogDataOnly"))
        targetTable = lastLogDataOnly;
    else
        throw DataAttributesException()
            << QObject::tr("Undefined target table %1 detected").arg(target);

    unit = object.value(QLatin1String("unit")).toString();
    // An id without a table gives a null pointer, and Field then shows the raw value instead of a
    // text.
    enumTexts = enumTables.value(object.value(QLatin1String("idDataAttribute")).toInt());

    // Looked up with constFind(), since value() would return an empty name for an unknown id and
    // hide the error.
    const auto deviceType = deviceTypes.constFind(idDeviceType);
    if (deviceType == deviceTypes.cend())
        throw DataAttributesException()
            << QObject::tr("Data Attribute contains unknown device type. This should not happen");
    deviceTypeName = *deviceType;

    // Other data types keep an empty format.
    if (dataType == floating)
        format = formatOf(object.value(QLatin1String("formatValueOnly")).toString());
}

QString DataAttribute::formatOf(const QString& formatValueOnly)
{
    static const QHash<QString, QString> formats = {
        {QStringLiteral("%.5F"), QStringLiteral("0.00000")},
        {QStringLiteral("%.1F"), QStringLiteral("0.0")},
        {QStringLiteral("%.2F"), QStringLiteral("0.00")},
        {QStringLiteral("%.3F"), QStringLiteral("0.000")},
        {QStringLiteral("%.4F"), QStringLiteral("0.0000")},
        {QStringLiteral("%.0F"), QStringLiteral("0")},
        {QStringLiteral("%d"), QStringLiteral("0")},
        {QStringLiteral("%s"), QStringLiteral("0")},
        {QStringLiteral("%F"), QStringLiteral("0.000000")},
    };
    // A format not in the table gets one decimal: "%.3F" gives "0.000", but "%.6F" gives "0.0".
    return formats.value(formatValueOnly, QStringLiteral("0.0"));
}
