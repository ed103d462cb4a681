#include "tools/Field.h"

#include "tools/DataAttribute.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"

#include <QtCore/QObject>
#include <QtCore/QtMath>

using namespace PRAVIKSQLiteQueueToXLSExceptions;

QVariant Field::getUserReadableValue() const
{
    switch (attribute->dataType) {
    case DataAttribute::enumeration: {
        bool ok = false;
        const int value = valueText.toInt(&ok, 10);
        if (!ok)
            throw DataAttributesException()
                << QObject::tr("Corrupt data from row ID %3: Data type of field '%1' is "
                               "specified as enum, but value '%2' can't be converted to int.")
                       .arg(attribute->code, valueText, QString::number(rowId));
        if (attribute->enumTexts) {
            const auto text = attribute->enumTexts->constFind(value);
            if (text != attribute->enumTexts->cend())
                return *text;
        }
        return valueText;
    }
    case DataAttribute::floating: {
        bool ok = false;
        const double value = valueText.toDouble(&ok);
        // "nan" and "inf" read as doubles, but a cell cannot hold them.
        if (!ok || !qIsFinite(value))
            throw DataAttributesException()
                << QObject::tr("Corrupt data from row ID %3: Data type of field '%1' is "
                               "specified as float, but value '%2' can't be converted to float.")
                       .arg(attribute->code, valueText, QString::number(rowId));
        return value;
    }
    case DataAttribute::string:
        break;
    }
    return valueText;
}
