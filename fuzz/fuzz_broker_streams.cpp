// Feeds arbitrary bytes to the loopback broker's two byte streams: first to
// an upstream connection as if its broker had sent them, then to a console
// client's session behind that upstream. The first two input bytes give the
// size of the upstream part. Nothing leaves the process: the upstream's
// broker port has nothing behind it and the session's socket is not
// connected.
// Invariants: the upstream caches only "N/" values with a payload and never
// the heartbeat, keep-alive or completion topics; a session's subscriptions
// hold each filter once; a session's portal id, once taken, is one concrete
// topic level.

#include "fuzz/FuzzKit.h"
#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttSession.h"
#include "gateway/console/MqttUpstream.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 262144)
        return 0;
    fuzzkit::app();
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;

    const size_t split = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
    const QByteArray fromBroker(reinterpret_cast<const char*>(data + 2), qsizetype(split));
    const QByteArray fromClient(reinterpret_cast<const char*>(data + 2 + split),
                                qsizetype(size - 2 - split));

    LocalMqttBridge broker;
    MqttBrokerTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = 1;
    target.portalId = "abc";
    broker.addInstallation(target);
    MqttUpstream* upstream = broker.upstreamFor("abc");
    fuzzkit::check(upstream != nullptr);
    upstream->onBytes(fromBroker);
    const QHash<QByteArray, QByteArray>& cache = upstream->cache();
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
        fuzzkit::check(it.key().startsWith("N/") && !it.value().isEmpty());
        fuzzkit::check(!it.key().endsWith("/heartbeat") && !it.key().endsWith("/keepalive") &&
                       !it.key().endsWith("/full_publish_completed"));
    }

    auto* session = new MqttSession(new QTcpSocket, &broker);
    session->receive(fromClient);
    const QList<QByteArray>& filters = session->subscriptions();
    for (qsizetype i = 0; i < filters.size(); ++i)
        fuzzkit::check(filters.indexOf(filters.at(i)) == i);
    const QByteArray portal = session->portalId();
    fuzzkit::check(portal.isEmpty() || (!portal.contains('/') && portal != "+" && portal != "#"));
    return 0;
}
