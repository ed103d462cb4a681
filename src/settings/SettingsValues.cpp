#include "settings/SettingsValues.h"

QJsonValue SettingsValues::json(const QVariant& value)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QJsonValue(QJsonValue::Null);
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.canConvert<double>())
        return value.toDouble();
    if (value.canConvert<qlonglong>())
        return value.toLongLong();
    return QJsonValue::fromVariant(value);
}
