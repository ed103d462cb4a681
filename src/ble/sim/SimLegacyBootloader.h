#pragma once

#include "ble/sim/SimDfuBootloader.h"

// An older dongle in its boot loader: the legacy firmware-update service
// takes the start request with the image sizes, the init packet with the
// image's CRC, the image in packets with a receipt every N of them, checks
// the CRC on validate, and restarts (dropping the link) on activate.
class SimLegacyBootloader : public SimDfuBootloaderBase
{
    Q_OBJECT
public:
    explicit SimLegacyBootloader(QObject* parent = nullptr);
    ~SimLegacyBootloader() override;

    // The legacy firmware-update service only.
    QList<QBluetoothUuid> serviceUuids() const override;
    SimBleService* createService(const QBluetoothUuid& uuid, QObject* parent) override;
    // The sizes of the last start request: softdevice, boot loader, application.
    QList<quint32> imageSizes() const { return mSizes; }
    QByteArray initPacket() const { return mInitPacket; }

protected:
    void onWritten(SimBleService* service, const QBluetoothUuid& characteristic,
                   const QByteArray& value) override;

private:
    enum class Expect { Nothing, Sizes, InitPacket, Image };

    void respond(SimBleService* service, quint8 request, quint8 status);
    void onControl(SimBleService* service, const QByteArray& value);

    Expect expect = Expect::Nothing;
    QList<quint32> mSizes;
    QByteArray mInitPacket;
    int packetsPerReceipt = 0;
    bool validated = false;
};
