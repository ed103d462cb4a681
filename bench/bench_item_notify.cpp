// Decoded register notifications per second, from the hub to the item value,
// for one device with 200 registers, next to producing the same values
// straight into the same items (the reference). Prints each case's rate and
// the ratio of the two; the road through the hub is meant to stay above
// 200,000 notifications per second.

#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionaryLoader.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "transport/DynamicHub.h"
#include "transport/KxIf.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pushes made-up register notifications through a real hub and item service, and compares that
// with calling produceValue on the same items. main writes a dictionary to a temporary directory,
// loads it and builds one Rig, which announces a transport and a device and binds the items; both
// benchmarks then share that Rig through gRig. The index i ties everything together: register
// FirstRegister + i, its dictionary entry and items[i] belong to each other. setUp must succeed
// and gRig must be set before the benchmarks run.
constexpr int RegisterCount = 200;
// With 200 registers the ids run from 0x2000 to 0x20C7.
constexpr quint16 FirstRegister = 0x2000;
constexpr quint8 InterfaceId = 3;
constexpr quint16 DeviceId = 1;

QString itemPath(int i)
{
    return QStringLiteral("/Bench/%1/Value").arg(i);
}

// A dictionary of RegisterCount plain 16-bit registers, one item each.
bool writeDictionary(const QString& dir)
{
    QJsonArray kxregs;
    QJsonArray items;
    for (int i = 0; i < RegisterCount; ++i) {
        const QString name = QStringLiteral("KX_REG_BENCH_%1").arg(i);
        kxregs.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("0x%1").arg(FirstRegister + i, 4, 16)},
            {QStringLiteral("name"), name},
            {QStringLiteral("type"), QStringLiteral("un16")},
            {QStringLiteral("scale"), 100}});
        // The item finds its register by name, so both entries must use the same string. For i =
        // 10 the register is 0x200a, named KX_REG_BENCH_10, and the item's path is
        // /Bench/10/Value.
        items.append(QJsonObject{{QStringLiteral("name"), name},
                                 {QStringLiteral("path"), itemPath(i)},
                                 {QStringLiteral("kxreg"), name}});
    }
    QFile regs(dir + QStringLiteral("/kxregs.json"));
    QFile list(dir + QStringLiteral("/item_list.json"));
    if (!regs.open(QIODevice::WriteOnly) || !list.open(QIODevice::WriteOnly))
        return false;
    regs.write(QJsonDocument(QJsonObject{{QStringLiteral("kxregs"), kxregs}}).toJson());
    list.write(QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson());
    // Both files are flushed and closed as regs and list go out of scope, so main loads complete
    // files.
    return true;
}

// A transport that takes every request and answers the reads of its device 0.
class BenchTransport : public KxIf::Interface
{
public:
    BenchTransport() : KxIf::Interface(InterfaceId) {}

    bool publishRequest(const KxIf::Message&) override { return true; }
    bool setRequest(const KxIf::Message&) override { return true; }
    int read(KxIf::Message& m) override
    {
        // A return of 0 means no bytes; registers other than the two below end the same way,
        // through an empty value.
        if (m.deviceId != 0 || !m.data)
            return 0;
        QByteArray value;
        if (m.registerId == 0x010C)
            value = "bench";
        else if (m.registerId == 0x0100)
            value = QByteArray::fromHex("0004FE00");
        // Never writes past the caller's buffer: with room for 3 bytes, "bench" is cut to "ben"
        // and 3 is returned.
        const int n = qMin<int>(value.size(), m.length);
        std::memcpy(const_cast<quint8*>(m.data), value.constData(), size_t(n));
        return n;
    }
    void deliver(const KxIf::Message& m) { sendNotification(m); }
    void deliver(const KxIf::CtrlMessage& m) { sendCtrl(m); }
};

// One device on the hub, named, with all its items bound and answered once.
struct Rig
{
    explicit Rig(const KxregDictionary& dictionary)
        : service(KxQItems::getRoot(), dictionary, KxQItemService::Updaters())
    {
    }

    // Members are destroyed in reverse order, so the hub goes last, after the transport and the
    // service that were given its address.
    KxIf::DynamicHub hub;
    BenchTransport transport;
    KxQItemService service;
    // Not owned here; items[i] belongs to register FirstRegister + i.
    std::vector<KxQItem*> items;

    bool setUp()
    {
        service.setPublisher(&hub);
        // The service takes both values and control messages. The casts choose between the two
        // connect overloads, and both connections must exist before the first message is
        // delivered.
        hub.connect(static_cast<KxIf::SubscriberAbstract*>(&service));
        hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&service));
        transport.setSubscriber(&hub);
        transport.setCtrlSubscriber(&hub);

        KxIf::CtrlMessage added;
        added.interfaceId = InterfaceId;
        added.opcode = KxIf::CtrlMessage::Added;
        // The first message carries the transport's address as payload, announcing it as the
        // publisher for this interface.
        added.setPayloadPointer<KxIf::PublisherAbstract>(&transport);
        added.tag = KxIf::CtrlMessage::TagPublisher;
        transport.deliver(added);
        added.deviceId = DeviceId;
        // The same message object is reused for the device, so the transport's address must be
        // wiped from the payload.
        std::memset(added.payload, 0, sizeof added.payload);
        added.tag = KxIf::CtrlMessage::TagDevice;
        transport.deliver(added);
        notify(0x0100, 0xA053, 4);
        // No events are processed before this lookup, so the device has to exist as soon as the
        // deliveries above return.
        KxQItemServiceDevice* device = service.device(InterfaceId, DeviceId);
        if (!device || !device->serviceItem())
            return false;
        for (int i = 0; i < RegisterCount; ++i) {
            KxQItem* item = device->serviceItem()->itemGetOrCreate(itemPath(i));
            item->addWatcher();
            items.push_back(item);
        }
        // Lets work queued by binding the items finish before their first values arrive.
        QCoreApplication::processEvents();
        for (int i = 0; i < RegisterCount; ++i)
            notify(quint16(FirstRegister + i), quint32(i));
        // Values were sent in index order, so the last item stands for the whole round.
        return items.back()->state() == KxQItem::Synchronized;
    }

    // Sends the low bytes of value, lowest first: 0x1234 with the default length goes out as 34
    // 12. The payload is a local array, so m.data is valid only until deliver returns. bytes must
    // not exceed 4.
    void notify(quint16 reg, quint32 value, int bytes = 2)
    {
        quint8 payload[4];
        for (int b = 0; b < 4; ++b)
            payload[b] = quint8(value >> (8 * b));
        // This register has a fixed layout that replaces the bytes filled in above, so the value
        // argument has no effect for it. The product id 0xA053 sits in the middle as 53 A0. The
        // length is explicit because the literal starts with a zero byte.
        if (reg == 0x0100) // identifier byte, product id, flags
            std::memcpy(payload, "\x00\x53\xA0\xFE", 4);
        KxIf::Message m;
        m.interfaceId = InterfaceId;
        m.deviceId = DeviceId;
        m.registerId = reg;
        m.data = payload;
        m.length = quint16(bytes);
        transport.deliver(m);
    }
};

// Benchmark functions receive only the state, so the shared Rig is passed this way. It is null
// except while main holds a Rig that is set up.
Rig* gRig = nullptr;

void BM_ReferenceProduce(benchmark::State& state)
{
    quint32 i = 0;
    for (auto _ : state) {
        KxQItem* item = gRig->items[i % RegisterCount];
        // The item is picked before i is raised: item 0 gets 0.01, item 199 gets 2.00, then item 0
        // gets 2.01. The division matches the scale of 100 in the dictionary.
        item->produceValue(double(++i) / 100.0, KxQItem::Synchronized, true);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HubToItem(benchmark::State& state)
{
    quint32 i = 0;
    for (auto _ : state) {
        ++i;
        // The mask keeps the value within the 16 bits of the register, so 65536 is sent as 0.
        // Between two visits to a register the value moves on by 200, so within a run a visit
        // brings a different value from the one before.
        gRig->notify(quint16(FirstRegister + i % RegisterCount), i & 0xFFFF);
    }
    if (gRig->items.front()->state() != KxQItem::Synchronized)
        state.SkipWithError("notifications did not reach the items");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReferenceProduce);
BENCHMARK(BM_HubToItem);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Debug lines would measure the log, not the road.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    QTemporaryDir dir;
    if (!dir.isValid() || !writeDictionary(dir.path())) {
        std::fprintf(stderr, "cannot write the bench dictionary\n");
        return 1;
    }
    const KxregDictionary dictionary =
        KxregDictionaryLoader::load(dir.filePath(QStringLiteral("kxregs.json")),
                                    dir.filePath(QStringLiteral("item_list.json")));
    // Built after the dictionary, which is passed by reference, and so destroyed before it.
    auto rig = std::make_unique<Rig>(dictionary);
    if (!rig->setUp()) {
        std::fprintf(stderr, "bench device not set up\n");
        return 1;
    }
    gRig = rig.get();

    const BenchSummary summary = BenchSummary::run(argc, argv);

    const BenchSummary::Result* ref = summary.find("BM_ReferenceProduce");
    const BenchSummary::Result* road = summary.find("BM_HubToItem");
    // Without both results, or with a reference time of zero, no summary is printed; this also
    // keeps the divisions below valid.
    if (ref && road && ref->realNsPerCall > 0) {
        const double refNs = ref->realNsPerCall, roadNs = road->realNsPerCall;
        std::printf("\nsummary (%d registers on one device):\n", RegisterCount);
        std::printf("  reference produce  %8.1f ns  %12.0f /s\n", refNs, 1e9 / refNs);
        std::printf("  hub to item        %8.1f ns  %12.0f /s  x%.2f the reference\n", roadNs,
                    1e9 / roadNs, roadNs / refNs);
        // The limit corresponds to 5,000 ns per notification.
        std::printf("  target 200000 /s: %s\n", 1e9 / roadNs >= 200000 ? "met" : "NOT met");
    }
    // Cleared first, so that the pointer never refers to a destroyed Rig.
    gRig = nullptr;
    rig.reset();
    return 0;
}
