#pragma once

#include "platform/serialport/KxSerialPortOpener.h"
#include "transport/KxIf.h"

#include <QtCore/QFileSystemWatcher>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariantList>

#include <array>
#include <functional>
#include <memory>

class DupUpdateFinder;
class KxBleStorageInterface;
class KxQItem;
class KxScanBusInterface;
class KxScanTransport;
class KxTransportFactory;
class QtKxDirectStack;
class UpdateFinder;
class XupUpdateFinder;

// Creates, numbers, starts and deletes every transport of the program and
// hands each new one to the hub; the only place that assigns interface ids:
// 0 and 1 the gateway transports (local network, portal), 2 Bluetooth,
// 3 the network register transport, 4 and up one per usable serial port,
// handed out afresh on a serial scan that finds other ports than those
// served (one that finds the same keeps their transports and links).
// Transports other than the serial one come from a KxTransportFactory; a kind
// it does not provide is simply absent and its id stays unused. QML reaches
// the scanner as "DeviceDiscovery".
//
// Extra serial ports: the system's port list leaves out pseudo-terminals, so
// a simulated device (tests/sim, `vuravisim --link PATH`) would never be
// found. The environment variable TAMSELO_EXTRA_SERIAL_PORTS holds device
// paths separated by ":"; it is read on every serial scan, and each path that
// exists then is appended to the system's ports (after them, in the given
// order, a path the system already lists only once) under the same exclusion
// rules. Example: TAMSELO_EXTRA_SERIAL_PORTS=/tmp/ttySIM1:/tmp/ttySIM2
// A path may name the kind of device behind it, which the system's list
// would have given as the port's description: "=jd3" makes it a JD3 bus
// interface (`kxbussim --link PATH`), "=serial" the default. Example:
// TAMSELO_EXTRA_SERIAL_PORTS=/tmp/ttySIM1:/dev/pts/7=jd3
//
// Replugged devices: after a serial scan the scanner looks at the ports
// every SerialWatchMs. A port whose device went (its transport closed the
// port) is opened again by the same transport once it is there again, so
// the device comes back under its old id and service; a suitable port that
// appeared since gets a transport of its own with the next free id. Nobody
// has to start a scan for a device that was plugged in again. A port that
// is there but cannot be opened (no hardware behind it, no access) is tried
// again when its device node changes (made anew, its owner or mode changed)
// and otherwise only every SerialRetryTicks watches.
//
// A port that is there but that this account may not open, or that another
// program holds, would otherwise look like a port with nothing behind it:
// serialPortProblems names each such port and why, for the device list and
// its troubleshooting page, until an open succeeds or the port goes.
class KxDeviceScanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool scanning READ scanning NOTIFY statusChanged)
    Q_PROPERTY(bool bleScanFailed READ bleScanFailed NOTIFY bleScanFailedChanged)
    // One map per serial port that could not be opened for a reason the
    // user can remove: "port" (its name), "location" (the device path),
    // "reason" ("noAccess", "inUse", "inUseByUs", "staleLock" or
    // "notALock"), "group" (noAccess: the device node's group when joining
    // it gives access, else empty), "lockFile" (staleLock, notALock: the
    // file at the lock name) and "pid" (the holder named by its lock, 0 when
    // unknown). In the order of the ports, the bus interface's port last,
    // marked "bus".
    Q_PROPERTY(
        QVariantList serialPortProblems READ serialPortProblems NOTIFY serialPortProblemsChanged)

public:
    static constexpr quint8 MqttLocalId = 0;
    static constexpr quint8 MqttPortalId = 1;
    static constexpr quint8 BluetoothId = 2;
    static constexpr quint8 NetworkId = 3;
    static constexpr quint8 FirstSerialId = 4;
    static constexpr int ScanningWindowMs = 5000;
    static constexpr int SerialWatchMs = 2000;
    static constexpr int SerialRetryTicks = 15;
    static constexpr const char* ExtraPortsVariable = "TAMSELO_EXTRA_SERIAL_PORTS";
    static constexpr const char* BusFirmwareFolder = ":/kxbus-firmware";

    // One serial port as the port list gives it.
    struct PortEntry
    {
        QString portName;       // what the serial transport opens and is named after
        QString systemLocation; // the device path
        QString description;
        QString manufacturer;
    };
    enum class PortUse { Serial, BusInterface, Excluded };
    using PortLister = std::function<QList<PortEntry>()>;

    // `storage` goes to the Bluetooth transport only; `factory` (not owned)
    // provides the transports other than serial, none when null.
    KxDeviceScanner(KxQItem* root, KxBleStorageInterface* storage,
                    KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                    KxIf::SubscriberAbstract* dataSubscriber, QObject* parent = nullptr,
                    KxTransportFactory* factory = nullptr);
    ~KxDeviceScanner() override;

    // Filled by start-up before the first start; handed to the transports.
    const UpdateFinder* bleUpdateFinder = nullptr;
    const DupUpdateFinder* dupUpdateFinder = nullptr;
    const XupUpdateFinder* xupUpdateFinder = nullptr;

    bool scanning() const { return mScanningWindow.isActive(); }
    bool bleScanFailed() const { return mBleScanFailed; }
    QVariantList serialPortProblems() const { return mSerialPortProblems; }

    Q_INVOKABLE void start(bool scanBluetooth = true, bool scanSerialPorts = true,
                           bool scanMqtt = true);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void resume();

    // Case-sensitive: a JD3 adapter is driven by the bus-interface object;
    // outgoing/incoming virtual ports and Bluetooth serial ports are no
    // devices of ours.
    static PortUse portUse(const QString& description, const QString& portName);
    // The ports of TAMSELO_EXTRA_SERIAL_PORTS's form, empty parts dropped;
    // a part with a kind this program does not know is left out (and logged).
    static QList<PortEntry> parseExtraPortEntries(const QString& value);
    // Their paths alone.
    static QStringList parseExtraPorts(const QString& value);

    // The system's ports (whose folder is /dev) by default; tests put a
    // fixed list here. With the folders the lister's ports live in, the
    // ports are listed again only after a change in one of them (or in the
    // folder of an extra port); without, every SerialWatchMs.
    void setPortLister(PortLister lister, const QStringList& folders = {})
    {
        mPortLister = std::move(lister);
        mListerFolders = folders;
    }
    // How the serial transports open their ports; tests feed failures here.
    void setPortOpener(const KxSerialPortOpener& opener) { mPortOpener = opener; }
    void setScanningWindowMs(int ms) { mScanningWindow.setInterval(ms); }
    void setSerialWatchMs(int ms) { mSerialWatch.setInterval(ms); }

    QList<QtKxDirectStack*> serialTransports() const;
    KxScanTransport* bluetoothTransport() const { return mBle; }
    // The receiver of .bup files in the firmware-file table: the bytes go to
    // the device of that address on the Bluetooth transport there is now;
    // without one they are dropped.
    void setBluetoothUpdateContent(KxIf::Address address, const QByteArray& content) const;

signals:
    void statusChanged();
    void bleScanFailedChanged();
    void serialPortProblemsChanged();

public slots:
    void deviceRootItemSet(KxIf::Address address, KxQItem* rootItem);
    void bleStackScanningChanged();
    void kxdirectStackScanningTimeout();

private:
    // Tells one device node from another at the same path: the path's own
    // inode and change time (a link is made anew for every pty) and those of
    // the node it leads to, with its device number. All zero: no node.
    using NodeStamp = std::array<quint64, 7>;
    static NodeStamp nodeStamp(const QString& path);

    struct SerialTransport
    {
        QtKxDirectStack* stack = nullptr;
        QString portName;  // for log lines
        QString location;  // the device path
        NodeStamp stamp{}; // the node at the last open or look
        bool wasOpen = false;
        int ticksToRetry = SerialRetryTicks;
    };

    void setBleScanFailed(bool failed);
    void scanSerialPorts();
    // The serial transports are those of `ports`, in order, with the ids a
    // scan would give them.
    bool servesExactly(const QList<PortEntry>& ports) const;
    void watchSerialPorts();
    void watchPortFolders();
    bool portListMayHaveChanged();
    bool closedPortDue(SerialTransport& t);
    QStringList portFolderNames() const;
    void openSerialTransport(const PortEntry& port, quint8 interfaceId);
    // Opens the transport's port again and notes whether it is open.
    void startSerialTransport(SerialTransport& t);
    void updateSerialPortProblems();
    QList<PortEntry> portsToScan() const;
    void wire(KxIf::Interface& transport);
    void announceRemoved(quint8 interfaceId);
    void removeTransport(KxScanTransport*& transport, const char* what);
    void removeSerialTransports();

    std::unique_ptr<KxTransportFactory> mOwnFactory; // the empty one when none is given
    KxTransportFactory* mFactory;
    PortLister mPortLister;
    // Listing the system's ports reads several files for every terminal it
    // has, most of an idle program's work when done every SerialWatchMs; the
    // folders the ports live in are watched instead, and the list is read
    // again after a change there (or whenever watching is not possible).
    QStringList mListerFolders{QStringLiteral("/dev")};
    QFileSystemWatcher mPortFolders;
    bool mPortFoldersWatched = false;
    bool mPortFoldersChanged = true;
    // The names in the watched folders at the last listing: a device node's
    // times change with every byte through it, which the watch reports too.
    QStringList mPortFolderNames;

    bool mScanWanted = false;
    bool mBleScanFailed = false;
    KxQItem* mRoot;
    KxScanBusInterface* mBusInterface = nullptr;
    // The port the bus interface was started on.
    PortEntry mBusPort;
    QList<SerialTransport> mSerial;
    KxSerialPortOpener mPortOpener;
    QVariantList mSerialPortProblems;
    KxScanTransport* mBle = nullptr;
    KxScanTransport* mNetwork = nullptr;
    KxBleStorageInterface* mStorage;
    KxScanTransport* mMqttLocal = nullptr;
    KxScanTransport* mMqttPortal = nullptr;
    bool mBusStarted = false;
    QTimer mScanningWindow;
    QTimer mSerialWatch;
    KxIf::CtrlSubscriberAbstract* mCtrlSubscriber;
    KxIf::SubscriberAbstract* mDataSubscriber;
};
