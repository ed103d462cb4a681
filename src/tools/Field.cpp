#include "tools/Field.h"

#include "tools/DataAttribute.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"

#include <QtCore/QObject>
#include <QtCore/QtMath>

#include <charconv>

using namespace PRAVIKSQLiteQueueToXLSExceptions;

namespace {

// The number of a plain decimal ("-12.5", "230"), which is what nearly every
// logged value is, without the locale machinery of QString::toDouble; any
// other text (exponents, signs, spaces, "inf") goes through toDouble. Both
// round correctly, so they give the same double.
double toDouble(const QString& text, bool* ok)
{
    char ascii[64];
    const qsizetype size = text.size();
    bool plain = size > 0 && size <= qsizetype(sizeof ascii);
    bool digits = false;
    bool point = false;
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point && digits)
            point = true, digits = false;
        else if (!(c == u'-' && i == 0))
            plain = false;
        ascii[i] = char(c);
    }
    if (plain && digits) {
        double value = 0;
        const auto result = std::from_chars(ascii, ascii + size, value);
        if (result.ec == std::errc() && result.ptr == ascii + size) {
            *ok = true;
            return value;
        }
    }
    return text.toDouble(ok);
}

} // namespace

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
        const double value = toDouble(valueText, &ok);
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
