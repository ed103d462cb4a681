#pragma once

#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "platform/threads/OwnerThreadCalls.h"
#include "transport/kxdirect/engine/SerialDriverInterface.h"
#include "transport/kxdirect/updater/Updater.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace kxdirect {
class ZcmSerial;
}

// One serial firmware update of one device. run() works on its own thread:
// it builds the engine's endpoint over this object as its serial driver and
// runs the update, which blocks until it has ended. The engine's driver calls
// cross to the GUI thread (bounded, see OwnerThreadCalls) and become writes of
// the tunnel register of the device's interface; what the interface answers
// comes back through notify() on the GUI thread, and the device's bytes go to
// the endpoint's byte reception there.
class KxifKxdirectUpdater::UpdateRunner : public QObject, public kxdirect::SerialDriverInterface
{
    Q_OBJECT
public:
    enum class TunnelState { Closed, Open, Suspended, Closing, Opening, Reconnecting };
    // Results of run() that do not come from the engine.
    static constexpr int ResultException = 4;
    static constexpr int ResultTunnelNotOpened = 10;
    static constexpr int ResultFileError = 29;
    // After the interface is back, how long a running unit has to be
    // identified before the tunnel opens again without its serial number
    // (a boot loader tells none).
    static constexpr int UnitCheckMs = 3000;

    // Takes the device's product id, its offer's file name and its content
    // now; the record's content becomes empty.
    UpdateRunner(KxIf::PublisherAbstract* publisher, DevicePtr parentInfo, DevicePtr deviceInfo,
                 bool fastBaudRate);
    ~UpdateRunner() override;

    // Runner thread: the whole update; emits done exactly once.
    void run();

    // Runner thread, called by the engine.
    bool openSerial(kxdirect::ZcmSerial& serial) override;
    void closeSerial() override;
    bool setBaudRate(std::uint32_t rate) override;
    bool txData(const std::string& data) override;

    // GUI thread: tunnel register notifications of the device or of its
    // interface, and control messages of either.
    void notify(const KxIf::Message& message);
    void notify(const KxIf::CtrlMessage& message);

    // From now on the engine's calls fail at once (quitting).
    void abort() { calls.shutdown(); }

    const DevicePtr& device() const { return deviceInfo; }
    const DevicePtr& parentDevice() const { return parentInfo; }
    TunnelState tunnel() const { return tunnelState; }

    // The engine's family for a product id.
    static kxdirect::KxDirectDeviceType deviceType(quint16 productId);

signals:
    void done(KxifKxdirectUpdater::UpdateRunner* updateRunner);
    void updaterProgress(kxdirect::UpdateState state, int progress);

private:
    bool openSerialSlot();
    void closeSerialSlot();
    bool setBaudrateSlot(quint32 rate);
    bool txDataSlot(const QByteArray& data);
    void reconnectSlot();
    void openTunnelSlot();
    // The device's serial number as its interface knows it now; empty when
    // it knows none.
    QByteArray readUnitSerial() const;
    // The interface is back: the tunnel opens again only to the unit the
    // update began on.
    void checkUnit();
    // True, and the update stopped, when `serialNow` names another unit than
    // the one the update began on.
    bool isOtherUnit(const QByteArray& serialNow);

    // Loads the firmware and adds the file's own baud-rate entries; throws
    // what the file reader throws.
    void loadFirmware(kxdirect::Firmware& firmware, kxdirect::ZcmSerial& serial) const;
    int update(kxdirect::ZcmSerial& serial);
    bool sendTunnel(quint8 event, const quint8* data = nullptr, quint8 length = 0);
    void forgetSerial();
    QString where() const;

    KxIf::PublisherAbstract* const publisher;
    const DevicePtr parentInfo;
    const DevicePtr deviceInfo;
    const quint16 productId;
    const QString firmwareFile;
    const QByteArray firmwareContent;
    const bool fastBaudRate;

    // The endpoint of the running update; the GUI thread hands it bytes.
    std::mutex serialMutex;
    kxdirect::ZcmSerial* serial = nullptr;

    // GUI thread only.
    qint16 tunnelReply = -1;
    bool serialOpen = false;
    TunnelState tunnelState = TunnelState::Closed;

    // The unit the update began on, by its serial number (empty: unknown).
    const QByteArray unitSerial;
    bool unitCheckPending = false;
    QTimer* unitCheckTimer = nullptr;
    // Another unit answered on the interface: nothing more goes to it.
    std::atomic<bool> otherUnit{false};

    std::atomic<bool> finished{false};
    ownerthread::OwnerThreadCalls calls{*this};
};

Q_DECLARE_METATYPE(kxdirect::UpdateState)
