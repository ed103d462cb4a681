// A peer's side of the request/response service: the first seven bytes are
// its control data, the rest a sequence of notifications, each a kind byte
// (control, data or last data) and a length byte before its bytes. The
// service must take whatever comes: its credits never pass the peer's cap,
// every chunk it holds back fits the chunk size, and the reader (CBOR
// messages, device lists, compressed path lists) ends on every input.
#include "ble/BleUuids.h"
#include "ble/DaRaruzService.h"
#include "ble/sim/SimBleService.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::app();
    if (size < 7)
        return 0;
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QBluetoothUuid uuid = BleUuids::daRaruzServiceUuid0;
    const QBluetoothUuid ids[3] = {DaRaruzService::derivedUuid(uuid, 1),
                                   DaRaruzService::derivedUuid(uuid, 2),
                                   DaRaruzService::derivedUuid(uuid, 3)};
    const QJsonArray props{"read", "write", "notify"};
    QJsonArray table;
    for (int i = 0; i < 3; ++i)
        table.append(QJsonObject{
            {"uuid", ids[i].toString()},
            {"properties", props},
            {"value", i == 0 ? QString::fromLatin1(input.left(7).toHex()) : QString()}});
    SimBleService sim(uuid, SimBleService::characteristicsFromJson({{"characteristics", table}}),
                      nullptr);
    auto* service = new DaRaruzService(sim, 0xA389, 0x010000);
    for (int i = 0; i < 20 && service->state() == BleServiceBase::Initial; ++i)
        QCoreApplication::processEvents();

    qsizetype at = 7;
    while (at + 2 <= input.size()) {
        const int kind = quint8(input[at]) % 3;
        const qsizetype length = quint8(input[at + 1]);
        const QByteArray value = input.mid(at + 2, length);
        at += 2 + length;
        service->characteristicChanged(sim.characteristic(ids[kind]), value);
        fuzzkit::check(service->credits() <= service->maxFreeChunks);
        if (kind == 0)
            service->getValues(1, {0x0100, 0xEC66});
    }
    QCoreApplication::processEvents();
    return 0;
}
