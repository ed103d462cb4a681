#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The data topics of a gateway: "<N|R|W>/<identifier>/<service>/<instance>/<path>".
namespace GatewayTopics {

struct Split
{
    // "/<identifier>/<service>/<instance>/": begins and ends with a slash.
    QString prefix;
    // What follows the instance, possibly empty.
    QString path;
    bool valid = false;
};

// Splits an incoming topic for a gateway whose identifier has
// `identifierLength` characters. The identifier inside the topic is not
// compared: the gateway may publish under another name than the one we know
// it by, and the prefix is what the children are filed under anyway.
Split split(const QString& topic, qsizetype identifierLength);

// The value under `key` of a JSON object payload; null for anything else
// (invalid JSON, not an object, key missing or null).
QJsonValue parsePayload(const QByteArray& payload, QLatin1String key);
// The same as a variant; invalid where parsePayload() gives null.
QVariant payloadValue(const QByteArray& payload, QLatin1String key);

// The text between the `from`-th and the `to`-th slash of a topic prefix
// (1-based counts of slashes), or empty when the prefix has fewer slashes.
QString section(const QString& prefix, int from, int to);

} // namespace GatewayTopics
