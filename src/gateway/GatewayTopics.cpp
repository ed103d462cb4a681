/*
 * Cuts gateway topics and their prefixes at the positions of their slashes and takes single values
 * out of JSON payloads. Input that does not fit yields an invalid Split, a null value or an empty
 * string, so callers check the result.
 */
#include "gateway/GatewayTopics.h"

#include "gateway/GatewayLog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace GatewayTopics {

Split split(const QString& topic, qsizetype identifierLength)
{
    Split out;
    // The letter, its slash and the identifier's slash come before the service.
    const qsizetype from = identifierLength + 3;
    if (identifierLength < 0 || from > topic.size())
        return out;
    // For "N/abc/sys/0/Ac/P" and length 3, from is 6, the slashes are found at 9 and 11, prefix
    // becomes "/abc/sys/0/" and path "Ac/P".
    const qsizetype serviceEnd = topic.indexOf(QLatin1Char('/'), from);
    if (serviceEnd < 0)
        return out;
    const qsizetype instanceEnd = topic.indexOf(QLatin1Char('/'), serviceEnd + 1);
    if (instanceEnd < 0)
        return out;
    out.prefix = topic.mid(1, instanceEnd);
    out.path = topic.mid(instanceEnd + 1);
    out.valid = true;
    return out;
}

QJsonValue parsePayload(const QByteArray& payload, QLatin1String key)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        tcDebug(lcKxGateway) << "Invalid JSON on topic, ignoring message:" << error.errorString();
        return QJsonValue(QJsonValue::Null);
    }
    const QJsonValue value = document.object().value(key);
    if (value.isUndefined() || value.isNull()) {
        tcDebug(lcKxGateway) << "Undefined, ignoring message";
        return QJsonValue(QJsonValue::Null);
    }
    return value;
}

QVariant payloadValue(const QByteArray& payload, QLatin1String key)
{
    const QJsonValue value = parsePayload(payload, key);
    return value.isNull() ? QVariant() : value.toVariant();
}

QString section(const QString& prefix, int from, int to)
{
    // With "/abc/sys/0/" and slashes 2 to 3, start becomes 5 and the third slash is at 8, which
    // gives "sys". from must be at least 1 and less than to.
    qsizetype start = -1;
    qsizetype pos = -1;
    for (int slash = 1; slash <= to; ++slash) {
        pos = prefix.indexOf(QLatin1Char('/'), pos + 1);
        if (pos < 0)
            return QString();
        if (slash == from)
            start = pos + 1;
    }
    return prefix.mid(start, pos - start);
}

} // namespace GatewayTopics
