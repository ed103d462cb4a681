#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class DataAttribute;

// One value of one log record, as read from its data text.
class Field
{
public:
    // The cell value: the enumeration text, the number, or the text as it
    // stands. Throws DataAttributesException for a value that its attribute's
    // data type cannot read.
    QVariant getUserReadableValue() const;

    const DataAttribute* attribute = nullptr;
    QString instance;
    QString valueText;
    qint64 rowId = 0;
};
