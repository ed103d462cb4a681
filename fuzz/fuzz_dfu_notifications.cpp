// A peer in boot-loader mode, which can be anyone advertising the service,
// answers an image transfer of either generation with arbitrary control
// notifications. The first byte picks the generation (low bit: 0 current,
// 1 older dongles); the rest is a sequence of notifications, each a length
// byte before its bytes. The current generation's notifications drive the
// block steps of the updater from the start request on; the older one's
// drive its updater from the start of an update.
// Invariants: the progress stays within 0 to 100, and no more image bytes
// go to the peer than the image holds, whatever it reports having received.

#include "ble/dfu/BlockSteps.h"
#include "ble/dfu/DfuService.h"
#include "ble/dfu/LegacyDfuService.h"
#include "ble/dfu/LegacyUpdater.h"
#include "ble/sim/SimBleService.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using ble::dfu::BlockSteps;
using ble::dfu::DfuService;
using ble::dfu::Updater;
namespace Legacy = ble::dfu::Legacy;

constexpr int kImageSize = 300;

std::unique_ptr<SimBleService> peer(const QBluetoothUuid& service, const QBluetoothUuid& control,
                                    const QBluetoothUuid& image)
{
    const QJsonArray characteristics{
        QJsonObject{{"uuid", control.toString()}, {"properties", QJsonArray{"write", "notify"}}},
        QJsonObject{{"uuid", image.toString()}, {"properties", QJsonArray{"writeNoResponse"}}}};
    return std::make_unique<SimBleService>(
        service,
        SimBleService::characteristicsFromJson(QJsonObject{{"characteristics", characteristics}}),
        nullptr);
}

template <typename Service> bool ready(Service& service)
{
    for (int i = 0; i < 20 && service.state() != BleServiceBase::Available; ++i)
        QCoreApplication::processEvents();
    return service.state() == BleServiceBase::Available;
}

qsizetype bytesWritten(const SimBleService& sim, const QBluetoothUuid& characteristic)
{
    qsizetype bytes = 0;
    for (const SimBleService::Write& write : sim.writes)
        if (write.characteristic == characteristic)
            bytes += write.value.size();
    return bytes;
}

// Hands each notification of `input` from `at` on to `notify`.
template <typename Notify> void play(const QByteArray& input, Notify notify)
{
    qsizetype at = 1;
    while (at < input.size()) {
        const qsizetype length = quint8(input[at]);
        notify(input.mid(at + 1, length));
        at += 1 + length;
        QCoreApplication::processEvents();
    }
}

QByteArray image()
{
    QByteArray bytes(kImageSize, '\0');
    for (int i = 8; i < kImageSize; ++i)
        bytes[i] = char((i * 13 + 5) & 0xFF);
    // A vector table: a stack pointer in RAM, a reset address with its low bit set.
    qToLittleEndian<quint32>(0x20004000, bytes.data());
    qToLittleEndian<quint32>(0x0003C0D5, bytes.data() + 4);
    return bytes;
}

void current(const QByteArray& input)
{
    auto sim = peer(DfuService::ServiceUuid, DfuService::ControlUuid, DfuService::DataUuid);
    auto* service = new DfuService(*sim);
    if (!ready(*service))
        std::abort();
    BupFileBlock block(nullptr);
    block.firmware = image();
    bool processing = true;
    BlockSteps* steps = nullptr;
    QTimer kxWait;
    BlockSteps owned(kxWait, BlockSteps::Link{
                                 [] { return static_cast<KxService*>(nullptr); },
                                 [] { return true; },
                                 [&processing] { return processing; },
                                 [] { return true; },
                                 [&] {
                                     if (processing)
                                         steps->run();
                                 },
                                 [](int progress) {
                                     fuzzkit::check(progress >= 0 && progress <= 100,
                                                    "progress within 0 to 100");
                                 },
                                 [&](BleUpdaterError::Error) {
                                     processing = false;
                                     steps->stop();
                                 },
                                 [&](BleUpdaterError::Error) {
                                     processing = false;
                                     steps->stop();
                                 },
                                 [&processing] { processing = false; },
                             });
    steps = &owned;
    steps->setDfuService(service);
    steps->begin(&block, 0, 100, 0x010203);
    steps->setStep(Updater::KxServiceAndBootloader);
    steps->run();
    const BleCharacteristic control = service->control;
    play(input, [&](const QByteArray& value) {
        service->characteristicChanged(control, value);
        fuzzkit::check(bytesWritten(*sim, DfuService::DataUuid) <= kImageSize,
                       "no more image bytes than the image holds");
    });
    steps->stop();
    delete service;
}

void legacy(const QByteArray& input)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/boot.bin");
    static const bool written = [] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(image()) == kImageSize;
    }();
    if (!written)
        std::abort();
    auto sim = peer(Legacy::DfuService::ServiceUuid, Legacy::DfuService::ControlUuid,
                    Legacy::DfuService::PacketUuid);
    auto* service = new Legacy::DfuService(*sim);
    if (!ready(*service))
        std::abort();
    Legacy::Updater updater(path);
    QObject::connect(&updater, &Legacy::Updater::progressChanged, [](int progress) {
        fuzzkit::check(progress >= 0 && progress <= 100, "progress within 0 to 100");
    });
    updater.setService(service);
    updater.start();
    const BleCharacteristic control = service->control;
    // Beside the image: its sizes and its init packet.
    const qsizetype most = kImageSize + 12 + Legacy::DfuService::InitPacketSize;
    play(input, [&](const QByteArray& value) {
        service->characteristicChanged(control, value);
        fuzzkit::check(bytesWritten(*sim, Legacy::DfuService::PacketUuid) <= most,
                       "no more image bytes than the image holds");
    });
    updater.setService(nullptr);
    delete service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::app();
    fuzzkit::quiet();
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (data[0] & 1)
        legacy(input);
    else
        current(input);
    QCoreApplication::processEvents();
    fuzzkit::endInput();
    return 0;
}
