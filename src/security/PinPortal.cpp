#include "security/PinPortal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

namespace PinPortalJson {

namespace {

QJsonObject objectOf(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

bool succeeded(const QJsonObject& object)
{
    return object.value(QLatin1String("success")).toBool(false);
}

// Dates come without a zone from some portal versions: they are UTC.
QDateTime dateOf(const QJsonValue& value)
{
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (date.isValid() && date.timeSpec() == Qt::LocalTime)
        date.setTimeSpec(Qt::UTC);
    return date.toUTC();
}

} // namespace

std::optional<QList<Record>> parseListing(const QByteArray& body)
{
    const QJsonObject object = objectOf(body);
    if (!succeeded(object))
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    QList<Record> records;
    const QJsonArray array = object.value(QLatin1String("records")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject record = value.toObject();
        const QString serial = record.value(QLatin1String("serial")).toString();
        const QString password = record.value(QLatin1String("password")).toString();
        if (serial.isEmpty() || !digits.match(password).hasMatch())
            continue;
        records.append(Record{serial, password,
                              dateOf(record.value(QLatin1String("modificationDate"))),
                              dateOf(record.value(QLatin1String("updatedOn")))});
    }
    return records;
}

QSet<QString> parseUpdateReply(const QByteArray& body)
{
    QSet<QString> confirmed;
    const QJsonObject object = objectOf(body);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (succeeded(it.value().toObject()))
            confirmed.insert(it.key());
    }
    return confirmed;
}

std::optional<QStringList> parseDeleteReply(const QByteArray& body)
{
    const QJsonObject object = objectOf(body);
    if (!succeeded(object))
        return std::nullopt;
    QStringList serials;
    const QJsonArray deleted = object.value(QLatin1String("deleted")).toArray();
    for (const QJsonValue& value : deleted) {
        const QString serial = value.toObject().value(QLatin1String("serial")).toString();
        if (!serial.isEmpty())
            serials.append(serial);
    }
    return serials;
}

QString uploadBody(const QList<Upload>& entries)
{
    if (entries.isEmpty())
        return QString();
    QJsonArray array;
    for (const Upload& entry : entries) {
        array.append(QJsonObject{
            {QStringLiteral("idUser"), entry.userId},
            {QStringLiteral("serial"), entry.serial},
            {QStringLiteral("password"),
             QStringLiteral("%1").arg(entry.pin, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("modificationDate"),
             entry.modificationDate.toUTC().toString(Qt::ISODateWithMs)},
        });
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace PinPortalJson
