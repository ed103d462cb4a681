#include "gateway/OrlinGatewayDescription.h"

#include "platform/net/TcPorts.h"

#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QHostAddress>

namespace {
// "aa:bb:cc:dd:ee:ff"
constexpr int kMacTextLength = 17;
} // namespace

bool OrlinGatewayDescription::isOwnLocation(const QUrl& location, const QHostAddress& host)
{
    const QString scheme = location.scheme().toLower();
    if (!location.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const QHostAddress target(location.host());
    return !host.isNull() && !target.isNull() && target.isEqual(host);
}

quint16 OrlinGatewayDescription::parsePort(const QString& text, quint16 fallback)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? quint16(port) : fallback;
}

quint16 OrlinGatewayDescription::productIdOf(const QString& name)
{
    if (name.contains(QLatin1String("Yarro NQ")))
        return 0xC006;
    if (name.contains(QLatin1String("Fendra")))
        return 0xC001;
    if (name.contains(QLatin1String("Orlin NQ")))
        return 0xC002;
    return 0xC003;
}

OrlinGatewayDescription OrlinGatewayDescription::parse(const QString& xml)
{
    OrlinGatewayDescription d;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        auto text = [&reader] {
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
        };
        if (name == QLatin1String("friendlyName")) {
            d.friendlyName = text();
        } else if (name == QLatin1String("modelName")) {
            d.modelName = text();
        } else if (name == QLatin1String("UDN")) {
            const QString udn = text();
            d.macText = udn.right(kMacTextLength);
            d.identifier = QString(d.macText).remove(QLatin1Char(':')).toLower();
        } else if (name == QLatin1String("modelNumber")) {
            const QString number = text();
            if (!number.isEmpty() && number != QLatin1String("1.0")) {
                bool ok = false;
                const int value = number.toInt(&ok, 16);
                d.productId = ok ? value : 0;
            }
        } else if (name == QLatin1String("X_QpnPortalId")) {
            d.portalId = text();
        } else if (name == QLatin1String("X_OrlinVersion")) {
            d.firmwareVersion = text();
        } else if (name == QLatin1String("X_MqttWssOnLan")) {
            d.mqttWssOnLan = text() == QLatin1String("1");
        } else if (name == QLatin1String("X_HttpPort")) {
            d.httpPort = parsePort(text(), 80);
        } else if (name == QLatin1String("X_HttpsPort")) {
            d.httpsPort = parsePort(text(), TcPorts::kHttps);
        }
    }
    return d;
}
