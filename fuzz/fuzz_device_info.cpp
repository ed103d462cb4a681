// The device-information record of a peer's device service, as the peer
// hands it out: the service takes any bytes, becomes available only with a
// whole record, and then holds exactly what the record says.
#include "ble/BleUuids.h"
#include "ble/KxService.h"
#include "ble/sim/SimBleService.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cstdint>

namespace {

quint32 le(const QByteArray& b, int at, int n)
{
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::app();
    const QByteArray record(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonArray characteristics{
        QJsonObject{{"uuid", BleUuids::kxDeviceInfoUuid.toString()},
                    {"properties", QJsonArray{"read"}},
                    {"value", QString::fromLatin1(record.toHex())}},
        QJsonObject{{"uuid", BleUuids::kxPinCodeUuid.toString()},
                    {"properties", QJsonArray{"read", "write", "notify"}}}};
    SimBleService sim(
        BleUuids::kxServiceUuid,
        SimBleService::characteristicsFromJson({{"characteristics", characteristics}}), nullptr);
    auto* service = new KxService(sim);
    for (int i = 0; i < 50 && service->state() == BleServiceBase::Initial; ++i)
        QCoreApplication::processEvents();
    if (service->deviceInfoRead) {
        fuzzkit::check(record.size() >= KxService::DeviceInfoMinimum);
        fuzzkit::check(service->prodId == le(record, 10, 2));
        fuzzkit::check(service->groupId == le(record, 12, 2));
    }
    QCoreApplication::processEvents();
    return 0;
}
