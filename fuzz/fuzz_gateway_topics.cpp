// Feeds arbitrary topics and payloads to the split of a gateway's data
// topics, the payload parser and a gateway mirror's message handler (with
// and without a discovery collection open). Input: topic, a NUL byte, payload.
// Invariants: a valid split gives a prefix that ends with a slash and, with
// the path, gives back the topic without its direction letter; the
// handler never creates children while a collection is open.

#include "fuzz/FuzzKit.h"
#include "gateway/GatewayMirror.h"
#include "gateway/GatewayTopics.h"
#include "transport/KxIf.h"

#include <cstddef>
#include <cstdint>

namespace {

class NullHost : public GatewayChildHost
{
public:
    quint8 interfaceId() const override { return 1; }
    quint16 registerDevice() override { return ++next; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString&, quint16, quint16) override {}
    void notify(const KxIf::Message&) override {}
    void sendCtrl(const KxIf::CtrlMessage&) override {}
    void setConnected(quint16) override {}
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString&, KxMqttDevice*) override {}
    quint16 next = 1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzzkit::app();
    static NullHost host;
    static GatewayMirror mirror(&host, QStringLiteral("gw1"));

    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = raw.indexOf('\0');
    const QString topic = QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
    const QByteArray payload = nul < 0 ? QByteArray() : raw.mid(nul + 1);

    const GatewayTopics::Split split = GatewayTopics::split(topic, 3);
    if (split.valid) {
        fuzzkit::check(split.prefix.endsWith(QLatin1Char('/')));
        fuzzkit::check(split.prefix + split.path == topic.mid(1));
    }
    const QJsonValue value = GatewayTopics::parsePayload(payload, QLatin1String("value"));
    fuzzkit::check(!value.isUndefined());
    GatewayTopics::section(split.prefix, 2, 4);

    mirror.setDisconnected(false);
    const qsizetype before = mirror.childrenByConnection().size();
    mirror.onDbusMqttMessage(payload, topic);
    if (mirror.discoveryRunning())
        fuzzkit::check(mirror.childrenByConnection().size() == before);
    // Without an event loop the collection's timer never fires: end it here
    // now and then, and start over before the tables grow without bound.
    if (!payload.isEmpty() && (payload.back() & 1))
        mirror.discoveryDataReady();
    if (mirror.childrenByConnection().size() > 500)
        mirror.removeChildren();
    return 0;
}
