#pragma once

#include <QtCore/QString>

class DataAttribute;

// One column of a sheet: an attribute of one instance. Columns are ordered by
// instance (keys without one last), then by the table's sort order, then code.
class Column
{
public:
    // Instance number of a key without instance: after every real one.
    static constexpr int kNoInstance = 9999999;

    Column(int instanceNumber, const DataAttribute* attribute, const QString& instance,
           int columnIndex = -1);

    bool operator<(const Column& other) const;
    // Same attribute and the same instance text ("1" and "01" differ).
    bool isSameColumn(const Column& other) const;
    QString getDeviceTypeName() const;
    QString getColumnName() const;

    int instanceNumber;
    const DataAttribute* attribute;
    QString instance;
    int columnIndex;
};
