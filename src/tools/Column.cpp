/*
 * Orders the columns of a sheet and builds their two header texts from the attribute, which has to
 * outlive the column. The order looks at the instance number, isSameColumn() at its text, so "1"
 * and "01" tie in order yet stay two columns.
 */
#include "tools/Column.h"

#include "tools/DataAttribute.h"

Column::Column(int instanceNumber_, const DataAttribute* attribute_, const QString& instance_,
               int columnIndex_)
    : instanceNumber(instanceNumber_), attribute(attribute_), instance(instance_),
      columnIndex(columnIndex_)
{
}

bool Column::operator<(const Column& other) const
{
    if (instanceNumber != other.instanceNumber)
        return instanceNumber < other.instanceNumber;
    // Both are texts, so "10" sorts before "9".
    if (attribute->sortOrder != other.attribute->sortOrder)
        return attribute->sortOrder < other.attribute->sortOrder;
    return attribute->code < other.attribute->code;
}

bool Column::isSameColumn(const Column& other) const
{
    return attribute->code == other.attribute->code && instance == other.instance;
}

QString Column::getDeviceTypeName() const
{
    if (instance.isEmpty())
        return attribute->deviceTypeName;
    return QStringLiteral("%1 [%2]").arg(attribute->deviceTypeName, instance);
}

QString Column::getColumnName() const
{
    if (attribute->unit.isEmpty())
        return attribute->description;
    // One arg() call for both texts: a "%1" inside the description is not filled in.
    return QStringLiteral("%1 (%2)").arg(attribute->description, attribute->unit);
}
