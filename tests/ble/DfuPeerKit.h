#pragma once

// A .bup document written in the test, and the device object's part in an
// update played against a simulated boot loader: it opens the services of
// each connection, hands them to the updater as the device object does and
// reports each dropped link.

#include "ble/BleUuids.h"
#include "ble/KxService.h"
#include "ble/dfu/DfuService.h"
#include "ble/dfu/Updater.h"
#include "ble/sim/SimDfuBootloader.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace bletest {

// `file` holds the file's own elements; each block its elements and image.
struct BupBlockText
{
    QString elements;
    QByteArray image;
};

inline QByteArray bupDocument(const QString& file, const QList<BupBlockText>& blocks)
{
    QString s = QStringLiteral("<bup bupVersion=\"1\" minBupVersion=\"\">") + file;
    for (const BupBlockText& b : blocks) {
        s += QStringLiteral("<block>") + b.elements;
        if (!b.image.isEmpty())
            s += QStringLiteral("<firmware>%1</firmware>")
                     .arg(QString::fromLatin1(b.image.toBase64()));
        s += QStringLiteral("</block>");
    }
    return (s + QStringLiteral("</bup>")).toUtf8();
}

// A recognisable image of `size` bytes.
inline QByteArray testImage(int size, int seed)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 31 + seed * 7 + 3) & 0xFF);
    return image;
}

class SmartDevice : public QObject
{
public:
    explicit SmartDevice(const SimDfuBootloader::DeviceInfo& info) : boot(info)
    {
        connect(&boot, &SimDfuBootloaderBase::linkDropped, this, &SmartDevice::linkLost,
                Qt::QueuedConnection);
    }

    void connectPeer()
    {
        connection = new QObject(this);
        SimBleService* sim = boot.createService(BleUuids::kxServiceUuid, connection);
        kx = new KxService(*sim);
        connect(kx, &KxService::stateChanged, this, &SmartDevice::kxStateChanged);
    }

    // A connection whose device service is ready.
    bool connected() const { return kx && kx->state() == BleServiceBase::Available; }

    SimDfuBootloader boot;
    ble::dfu::Updater updater;
    bool reconnects = true;
    int disconnects = 0;

private:
    void kxStateChanged(BleServiceBase::State state)
    {
        if (state != BleServiceBase::Available)
            return;
        const ble::dfu::Updater::State before = updater.state();
        updater.setService(kx.data());
        if (before >= ble::dfu::Updater::WaitingForTamseloService &&
            updater.state() <= ble::dfu::Updater::FileLoaded)
            return;
        if (!(kx->flags & SimDfuBootloader::HasDfuBootloaderFlag))
            return;
        ble::dfu::DfuService* dfu = nullptr;
        if (kx->flags & SimDfuBootloader::BootloaderFlag) {
            SimBleService* sim = boot.createService(ble::dfu::DfuService::ServiceUuid, connection);
            if (sim)
                dfu = new ble::dfu::DfuService(*sim);
        }
        updater.setService(dfu);
    }

    void linkLost()
    {
        ++disconnects;
        updater.deviceDisconnected();
        if (connection)
            connection->deleteLater();
        connection = nullptr;
        kx = nullptr;
        if (reconnects)
            QMetaObject::invokeMethod(this, &SmartDevice::connectPeer, Qt::QueuedConnection);
    }

    QPointer<QObject> connection;
    QPointer<KxService> kx;
};

} // namespace bletest
