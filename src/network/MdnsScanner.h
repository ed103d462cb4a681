#pragma once

#include "platform/mdns/MdnsMessage.h"
#include "platform/mdns/MdnsServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>

class QTimer;

// Finds the maker's devices on the local network: asks for a set of DNS-SD
// service types every 4 s, turns every answer that carries the marker TXT
// key into a device data map and reports devices as discovered, updated and
// removed; a device silent for more than 18 s is dropped.
class MdnsScanner : public QObject
{
    Q_OBJECT
public:
    // TXT pairs plus "hostname", "address", "service" and "port".
    using DeviceData = QMap<QByteArray, QByteArray>;

    explicit MdnsScanner(const QList<QByteArray>& serviceTypes = {QMdnsEngine::MdnsBrowseType},
                         QObject* parent = nullptr);
    ~MdnsScanner() override;

    void init();
    void cleanDeviceList();

    // Where the engine listens; takes effect with the next server made.
    void setEndpoint(const QMdnsEngine::Endpoint& endpoint) { mEndpoint = endpoint; }
    bool isScanning() const { return server != nullptr; }
    quint16 lastTransactionId() const { return transactionId; }
    QSet<QByteArray> services(const QByteArray& serial) const
    {
        return deviceServices.value(serial);
    }

    // Serial to the monotonic time (ms) of its last answer; the owner may
    // refresh it so that a pause does not count as silence.
    QHash<QByteArray, qint64> lastSeen;

signals:
    void deviceDiscovered(MdnsScanner::DeviceData deviceData);
    void deviceUpdated(MdnsScanner::DeviceData deviceData);
    void deviceRemoved(MdnsScanner::DeviceData deviceData);

public slots:
    void startScan();
    void stopScan();
    void onMessageReceived(const QMdnsEngine::Message& message);
    void onQueryTimeout();
    void onCheckDevicesTimeout();
    void removeDevice(QByteArray deviceName);

private:
    quint32 queryIntervalSec = 4;
    quint32 deviceTimeoutSec = 18;
    quint32 checkIntervalSec = 1;
    quint16 transactionId = 0;
    QSet<QByteArray> serviceTypes;
    QSet<QByteArray> knownDevices;
    QHash<QByteArray, QSet<QByteArray>> deviceServices;
    QMdnsEngine::Server* server = nullptr;
    QTimer* queryTimer;
    QTimer* checkTimer;
    QByteArray markerKey = QByteArrayLiteral("tamselo");
    QMdnsEngine::Endpoint mEndpoint;
};

Q_DECLARE_METATYPE(MdnsScanner::DeviceData)
