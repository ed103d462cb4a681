/*
 * Runs a collection around one single-shot timer. start() arms it and asks the mirror for a full
 * publish, which comes back to requestPublish() in the current keep-alive mode; collect() then
 * sorts the incoming messages, fills mServices and re-arms the timer. The timer or a matching echo
 * leads to dataReady(), which tries again or hands over to the mirror's
 * processDiscoveredChildren(). mServices outlives the collection, so the mirror can still look
 * services up and add values with store().
 */
#include "gateway/GatewayDiscovery.h"

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayLog.h"
#include "gateway/GatewayTopics.h"

#include <QtCore/QDateTime>

namespace {
// Collected values are stored under the last component of their path.
QString storedName(const QString& path)
{
    // A path without a slash is kept whole: lastIndexOf gives -1, so mid starts at 0.
    // "Devices/0/Nad" becomes "Nad".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

GatewayDiscovery::GatewayDiscovery(GatewayMirror& mirror) : mMirror(mirror)
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &GatewayDiscovery::dataReady);
}

const QStringList& GatewayDiscovery::topicsOfInterest()
{
    static const QStringList paths{QStringLiteral("ProductId"),
                                   QStringLiteral("Devices/0/DeviceInstance"),
                                   QStringLiteral("Devices/0/ServiceName"),
                                   QStringLiteral("Devices/0/Nad"),
                                   QStringLiteral("Devices/0/KxregLink"),
                                   QStringLiteral("CustomName"),
                                   QStringLiteral("ProductName"),
                                   QStringLiteral("ModelName"),
                                   QStringLiteral("Devices/0/Gateway"),
                                   QStringLiteral("Devices/0/IpAddress"),
                                   QStringLiteral("FirmwareVersion"),
                                   QStringLiteral("Interfaces/Jd2/Connection"),
                                   QStringLiteral("Settings/System/AccessLevel")};
    return paths;
}

// The attempt count back at zero makes the next start() subscribe again. The keep-alive mode
// already learned is kept.
void GatewayDiscovery::reset(const QString& dataClientId)
{
    mDataClientId = dataClientId;
    mAttempts = 0;
    mServices.clear();
}

void GatewayDiscovery::start(bool force)
{
    // dataReady() and collect() restart a collection while mRunning is still true, so they have to
    // force it.
    if (!force && (mMirror.isDisconnected() || mRunning))
        return;
    tcDebug(lcKxGateway) << "Starting Orlin child device discovery";
    mRunning = true;
    mTimer.start(GatewayMirror::kDiscoveryWaitMs);
    // Later attempts rely on the subscriptions made by the first one after reset().
    if (mAttempts == 0) {
        for (const QString& path : topicsOfInterest()) {
            const QString topic = QStringLiteral("N/%1/+/+/%2").arg(mMirror.identifier(), path);
            tcDebug(lcKxGateway) << "Subscribing to basic topic" << topic;
            mMirror.mqttDbusSubscribe(topic);
        }
    }
    ++mAttempts;
    mMirror.fullPublishRequest(true);
}

void GatewayDiscovery::dataReady()
{
    // With nothing collected, attempts 1 and 2 are repeated unchanged, the third switches to
    // Legacy and starts a fourth, and after that the empty result is processed.
    if (mServices.isEmpty() && mAttempts <= 3) {
        if (mAttempts == 3)
            mKeepAliveMode = KeepAliveMode::Legacy;
        start(true);
        return;
    }
    mRunning = false;
    // When an echo ended the collection the timer is still armed and would end it a second time.
    mTimer.stop();
    mMirror.processDiscoveredChildren();
}

void GatewayDiscovery::requestPublish(bool full)
{
    const QString& identifier = mMirror.identifier();
    DbusMqttClient* client = mMirror.dataClient();
    const QString keepAlive = QStringLiteral("R/%1/keepalive").arg(identifier);
    const QString serial = QStringLiteral("R/%1/system/0/Serial").arg(identifier);
    if (!full) {
        mMirror.mqttDbusRead(mKeepAliveMode == KeepAliveMode::Legacy ? serial : keepAlive,
                             QString());
        return;
    }
    switch (mKeepAliveMode) {
    case KeepAliveMode::Unknown:
    case KeepAliveMode::Echo:
        // Client id plus current time tells this request's completion from those of other clients
        // or earlier requests.
        mFullPublishEcho = mDataClientId + QString::number(QDateTime::currentMSecsSinceEpoch());
        mMirror.mqttDbusRead(
            keepAlive,
            QStringLiteral(
                R"({ "keepalive-options" : [ { "full-publish-completed-echo": "%1" } ] })")
                .arg(mFullPublishEcho));
        if (client)
            client->setKeepAliveMode(1);
        break;
    case KeepAliveMode::Selective: {
        if (client)
            client->setKeepAliveMode(2);
        QStringList filters;
        // Builds a JSON array of topic filters, such as
        // ["+/+/ProductId","+/+/Devices/0/DeviceInstance"], so that only the naming paths are
        // asked for.
        for (const QString& path : topicsOfInterest())
            filters.append(QStringLiteral("\"+/+/%1\"").arg(path));
        mMirror.mqttDbusRead(keepAlive,
                             QLatin1Char('[') + filters.join(QLatin1Char(',')) + QLatin1Char(']'));
        break;
    }
    case KeepAliveMode::Legacy:
        if (client)
            client->setKeepAliveMode(3);
        mMirror.mqttDbusRead(serial, QString());
        break;
    }
}

bool GatewayDiscovery::collect(const QByteArray& payload, const QString& topic)
{
    // Only an undecided mode is settled here. The forced start repeats the request at once, now
    // with filters.
    if (mKeepAliveMode == KeepAliveMode::Unknown && topic.endsWith(QLatin1String("/keepalive"))) {
        if (GatewayTopics::parsePayload(payload, QLatin1String("value")).toInt() == 1) {
            tcDebug(lcKxGateway) << "Selective keepalive available";
            mKeepAliveMode = KeepAliveMode::Selective;
            start(true);
        }
        return true;
    }
    if ((mKeepAliveMode == KeepAliveMode::Unknown || mKeepAliveMode == KeepAliveMode::Echo) &&
        mRunning && topic.endsWith(QLatin1String("full_publish_completed"))) {
        const QString echo =
            GatewayTopics::parsePayload(payload, QLatin1String("full-publish-completed-echo"))
                .toString();
        // A completion with a foreign echo still proves that the gateway speaks this dialect, but
        // only our own echo ends the collection.
        mKeepAliveMode = KeepAliveMode::Echo;
        if (echo == mFullPublishEcho) {
            tcDebug(lcKxGateway) << "Received a full publish completed with matching echo:" << true
                                 << "Found services:" << mServices.size();
            dataReady();
        }
        return true;
    }
    if (!mRunning)
        return false;
    const GatewayTopics::Split split = GatewayTopics::split(topic, mMirror.identifier().size());
    // Only naming values push the end back; other traffic lets the quiet time run out.
    if (split.valid && store(split.prefix, split.path, payload))
        mTimer.start(GatewayMirror::kDiscoveryQuietMs);
    // While a collection is open only the children already known have
    // items: their values, answers to reads among them, still reach them.
    return !split.valid || !mMirror.childByTopic(split.prefix);
}

bool GatewayDiscovery::store(const QString& prefix, const QString& path, const QByteArray& payload)
{
    // Tested before mServices[prefix], which would otherwise create an entry for a service without
    // a naming value.
    if (!topicsOfInterest().contains(path))
        return false;
    mServices[prefix].insert(storedName(path),
                             GatewayTopics::payloadValue(payload, QLatin1String("value")));
    return true;
}
