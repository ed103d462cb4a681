#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>

class KxQItem;
class KxbusSystemConfig;

// Who holds the port of a bus interface besides the interface's own look at
// the bus: the bus updater, for a firmware update or a forced detection,
// and the system configuration below the service's "SystemConfig", from the
// page's /DisconnectSerial until its Connect returns to 0. It keeps the
// update items of the service and tells the interface when its look at the
// bus must let go of the port and when it may ask again.
class KxbusPortHandover : public QObject
{
    Q_OBJECT
public:
    KxbusPortHandover(const QString& firmwareFolder, QObject* parent = nullptr);
    ~KxbusPortHandover() override;

    // The service and port the handover works for; null detaches.
    void attach(KxQItem* service, const QString& systemLocation);
    // The update items' first values.
    void publish();
    // The newest built-in firmware file for the product the bus units are
    // (none for an unknown product, -1), offered as their update; follows
    // the service's /ProductId once it is known.
    void offerFirmwareFor(int productId);
    // The configuration is made with the service, before any page writes
    // below "SystemConfig", so its mirror owns that child.
    void startSystemConfig();
    void stopSystemConfig();

    // A write to one of the handover's items: true when it was one, the
    // producer's answer in result (0 taken).
    bool write(const QString& path, KxQItem* item, const QVariant& value, int* result);

    // Someone other than the look at the bus holds the port.
    bool holdsPort() const;

    // Produces a value below a service, as every item of the layer is.
    static void produce(KxQItem* service, const QString& path, const QVariant& value);

signals:
    // The look at the bus must let go of the port now.
    void pollMustStop();
    // The port is free again: the look at the bus may ask.
    void pollMayStart();
    // The system configuration took the port (true) or handed it back.
    void configurationHoldsPort(bool holds);

private:
    void produce(const QString& path, const QVariant& value);
    void connectUpdater();
    int startUpdate();
    int forceDetection(const QVariant& value);
    void updateProgress(float progress);
    void updateUnit(int unit, int count);
    void updateResult(int result);
    void deviceDiscovered(uint32_t versionNumber);
    int releasePort(KxQItem* item, const QVariant& value);
    void systemConfigConnectChanged(const QVariant& value);
    void disconnectSystemConfig();
    void builtInFirmwareFile(int productId, QString* file, int* version) const;

    QString mFirmwareFolder;
    QString mSystemLocation;
    QPointer<KxQItem> mService;
    std::unique_ptr<KxbusSystemConfig> mSystemConfig;
    // Released to the system configuration until it hands the port back.
    bool mPortReleased = false;
    bool mUpdaterConnected = false;
    enum class Operation { None, Update, Detection };
    Operation mOperation = Operation::None;
    QPointer<KxQItem> mProductItem;
    // The product whose firmware is offered; -1 none yet.
    int mOfferedProduct = -1;
};
