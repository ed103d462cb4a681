#include "devices/scanner/KxDeviceScanner.h"

#include "devices/scanner/KxScanBusInterface.h"
#include "devices/scanner/KxScanTransport.h"
#include "devices/scanner/KxScannerLog.h"
#include "devices/scanner/KxTransportFactory.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtSerialPort/QSerialPortInfo>

#include <limits>
#include <utility>

namespace {

// The serial transport's first hex ping, 32 ticks of 100 ms after start: late
// enough for a device's first text block to identify it without hex traffic.
constexpr bool FirstPing = true;
constexpr quint8 FirstPingTicks = 32;

QList<KxDeviceScanner::PortEntry> systemPorts()
{
    QList<KxDeviceScanner::PortEntry> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports.append(
            {info.portName(), info.systemLocation(), info.description(), info.manufacturer()});
    return ports;
}

} // namespace

KxDeviceScanner::KxDeviceScanner(KxQItem* root, KxBleStorageInterface* storage,
                                 KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                                 KxIf::SubscriberAbstract* dataSubscriber, QObject* parent,
                                 KxTransportFactory* factory)
    : QObject(parent), mOwnFactory(factory ? nullptr : std::make_unique<KxTransportFactory>()),
      mFactory(factory ? factory : mOwnFactory.get()), mPortLister(systemPorts), mRoot(root),
      mStorage(storage), mCtrlSubscriber(ctrlSubscriber), mDataSubscriber(dataSubscriber)
{
    mScanningWindow.setInterval(ScanningWindowMs);
    mScanningWindow.setSingleShot(true);
    connect(&mScanningWindow, &QTimer::timeout, this,
            &KxDeviceScanner::kxdirectStackScanningTimeout);
    mSerialWatch.setInterval(SerialWatchMs);
    connect(&mSerialWatch, &QTimer::timeout, this, &KxDeviceScanner::watchSerialPorts);
    connect(&mPortFolders, &QFileSystemWatcher::directoryChanged, this,
            [this] { mPortFoldersChanged = true; });
}

KxDeviceScanner::~KxDeviceScanner()
{
    stop();
    removeTransport(mMqttLocal, "Removing Local Mqtt stack");
    removeTransport(mMqttPortal, "Removing QPN Mqtt stack");
    removeTransport(mBle, "Removing BLE stack");
    removeSerialTransports();
    removeTransport(mNetwork, "Removing ModbusUdp Interface");
}

void KxDeviceScanner::start(bool scanBluetooth, bool scanSerialPorts, bool scanMqtt)
{
    if (!mMqttLocal) {
        mMqttLocal = mFactory->createMqttLocal(MqttLocalId, dupUpdateFinder, xupUpdateFinder, this);
        if (mMqttLocal)
            wire(mMqttLocal->hubInterface());
    }
    if (scanMqtt && mMqttLocal)
        mMqttLocal->startScan();

    if (!mMqttPortal) {
        mMqttPortal =
            mFactory->createMqttPortal(MqttPortalId, dupUpdateFinder, xupUpdateFinder, this);
        if (mMqttPortal)
            wire(mMqttPortal->hubInterface());
    }
    if (scanMqtt && mMqttPortal)
        mMqttPortal->startScan();

    if (scanBluetooth) {
        if (!mBle) {
            mBle = mFactory->createBluetooth(BluetoothId, mStorage, bleUpdateFinder, this,
                                             [this] { bleStackScanningChanged(); });
            if (mBle)
                wire(mBle->hubInterface());
        }
        if (mBle) {
            mScanWanted = true;
            setBleScanFailed(false);
            mBle->startScan();
        }
    }

    if (!mNetwork) {
        mNetwork = mFactory->createNetwork(
            NetworkId, {"_tamselo-energy-meter._udp.local.", "_kxdirect._tcp.local."}, this);
        if (mNetwork)
            wire(mNetwork->hubInterface());
    }
    if (mNetwork)
        mNetwork->startScan();

    mScanningWindow.start();
    emit statusChanged();

    if (scanSerialPorts)
        this->scanSerialPorts();
}

void KxDeviceScanner::stop()
{
    // The window timer runs on: "scanning" reflects the last start, not
    // whether discovery is still running.
    if (mBle) {
        mScanWanted = false;
        mBle->stopScan();
    }
    if (mNetwork)
        mNetwork->stopScan();
}

void KxDeviceScanner::resume()
{
    if (mBle)
        mBle->resumeScan();
    if (mNetwork)
        mNetwork->resumeScan();
}

KxDeviceScanner::PortUse KxDeviceScanner::portUse(const QString& description,
                                                  const QString& portName)
{
    if (description.contains(QLatin1String("JD3")))
        return PortUse::BusInterface;
    if (description.contains(QLatin1String("outgoing port")) ||
        portName.contains(QLatin1String("incoming port")) ||
        portName.contains(QLatin1String("Bluetooth")))
        return PortUse::Excluded;
    return PortUse::Serial;
}

QStringList KxDeviceScanner::parseExtraPorts(const QString& value)
{
    QStringList paths;
    const QStringList parts = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString path = part.trimmed();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QList<QtKxDirectStack*> KxDeviceScanner::serialTransports() const
{
    QList<QtKxDirectStack*> stacks;
    for (const SerialTransport& t : mSerial)
        stacks.append(t.stack);
    return stacks;
}

void KxDeviceScanner::setBluetoothUpdateContent(KxIf::Address address,
                                                const QByteArray& content) const
{
    if (mBle)
        mBle->setUpdateContent(address, content);
    else
        tcWarning(lcKxScanner) << "No Bluetooth transport: the firmware file is dropped";
}

void KxDeviceScanner::deviceRootItemSet(KxIf::Address address, KxQItem* rootItem)
{
    for (KxScanTransport* transport : {mMqttLocal, mMqttPortal, mBle}) {
        if (transport)
            transport->deviceRootItemSet(address, rootItem);
    }
}

void KxDeviceScanner::bleStackScanningChanged()
{
    if (mBle) {
        if (mScanWanted && !mBle->scanActive()) {
            setBleScanFailed(true);
            emit statusChanged();
            return;
        }
        if (mBle->scanActive())
            setBleScanFailed(false);
    }
    emit statusChanged();
}

void KxDeviceScanner::kxdirectStackScanningTimeout()
{
    emit statusChanged();
}

void KxDeviceScanner::setBleScanFailed(bool failed)
{
    if (failed == mBleScanFailed)
        return;
    if (failed)
        tcWarning(lcKxScanner) << "BLE scanning stopped unexpectedly";
    mBleScanFailed = failed;
    emit bleScanFailedChanged();
}

QList<KxDeviceScanner::PortEntry> KxDeviceScanner::portsToScan() const
{
    QList<PortEntry> ports = mPortLister ? mPortLister() : QList<PortEntry>();
    // Compared by the file they resolve to, so a link to a listed device
    // does not open it a second time.
    const auto canonical = [](const QString& path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? path : resolved;
    };
    QSet<QString> known;
    for (const PortEntry& port : std::as_const(ports))
        known.insert(canonical(port.systemLocation));

    const QStringList extra = parseExtraPorts(qEnvironmentVariable(ExtraPortsVariable));
    for (const QString& path : extra) {
        // A device that is not there is left out, as the system's list would:
        // otherwise an unplugged device would still take an id.
        if (!QFileInfo::exists(path)) {
            tcDebug(lcKxScanner).noquote() << "Extra serial port not present:" << path;
            continue;
        }
        if (known.contains(canonical(path)))
            continue;
        known.insert(canonical(path));
        ports.append({path, path, QString(), QString()});
    }
    return ports;
}

void KxDeviceScanner::scanSerialPorts()
{
    removeSerialTransports();

    const QList<PortEntry> ports = portsToScan();
    quint8 nextId = FirstSerialId;
    mBusStarted = false;

    for (const PortEntry& port : ports) {
        switch (portUse(port.description, port.portName)) {
        case PortUse::BusInterface:
            if (mBusStarted)
                break;
            if (mBusInterface) {
                mBusInterface->close();
            } else {
                mBusInterface =
                    mFactory->createBusInterface(port.systemLocation, mRoot, BusFirmwareFolder);
                if (!mBusInterface) {
                    tcDebug(lcKxScanner).noquote()
                        << "No bus interface for JD3 port" << port.portName;
                    break;
                }
            }
            mBusInterface->setSerial(port.systemLocation);
            mBusInterface->start();
            mBusStarted = true;
            break;
        case PortUse::Excluded:
            break;
        case PortUse::Serial:
            openSerialTransport(port, nextId++);
            break;
        }
    }
    watchPortFolders();
    mSerialWatch.start();
}

void KxDeviceScanner::watchPortFolders()
{
    if (mListerFolders.isEmpty())
        return;
    QStringList folders = mListerFolders;
    const QStringList extra = parseExtraPorts(qEnvironmentVariable(ExtraPortsVariable));
    for (const QString& path : extra)
        folders.append(QFileInfo(path).absolutePath());
    folders.removeDuplicates();
    const QStringList watched = mPortFolders.directories();
    bool all = true;
    for (const QString& folder : std::as_const(folders)) {
        if (!watched.contains(folder) && !mPortFolders.addPath(folder))
            all = false;
    }
    mPortFoldersWatched = all;
    // The list was just read: what the folders hold now is what it saw.
    mPortFolderNames = portFolderNames();
    mPortFoldersChanged = false;
}

QStringList KxDeviceScanner::portFolderNames() const
{
    QStringList names;
    const QStringList folders = mPortFolders.directories();
    for (const QString& folder : folders) {
        names.append(folder);
        names += QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                        QDir::NoDotAndDotDot);
    }
    return names;
}

bool KxDeviceScanner::portListMayHaveChanged()
{
    if (!mPortFoldersWatched)
        return true;
    if (mPortFoldersChanged) {
        mPortFoldersChanged = false;
        QStringList names = portFolderNames();
        if (names != mPortFolderNames) {
            mPortFolderNames = std::move(names);
            return true;
        }
    }
    // A transport that closed its port waits for it to come back; the
    // watch alone would miss a device that went without its node going.
    for (const SerialTransport& t : mSerial) {
        if (!t.stack->portOpen())
            return true;
    }
    return false;
}

void KxDeviceScanner::openSerialTransport(const PortEntry& port, quint8 interfaceId)
{
    tcDebug(lcKxScanner).noquote()
        << "Opening QtKxDirectStack for port" << port.portName << "Manu" << port.manufacturer;
    auto* stack = new QtKxDirectStack(port.portName, interfaceId, FirstPing, FirstPingTicks, this);
    mSerial.append({stack, port.portName});
    wire(*stack);
    stack->start();
}

void KxDeviceScanner::watchSerialPorts()
{
    if (!portListMayHaveChanged())
        return;
    const QList<PortEntry> ports = portsToScan();
    QSet<QString> present;
    for (const PortEntry& port : ports) {
        if (portUse(port.description, port.portName) == PortUse::Serial)
            present.insert(port.portName);
    }
    QSet<QString> served;
    quint8 lastId = FirstSerialId - 1;
    for (const SerialTransport& t : std::as_const(mSerial)) {
        served.insert(t.portName);
        lastId = qMax(lastId, t.stack->interfaceId());
        if (!t.stack->portOpen() && present.contains(t.portName)) {
            tcDebug(lcKxScanner).noquote() << "Port back, opening it again:" << t.portName;
            t.stack->start();
        }
    }
    for (const PortEntry& port : ports) {
        if (!present.contains(port.portName) || served.contains(port.portName))
            continue;
        if (lastId == std::numeric_limits<quint8>::max())
            break;
        openSerialTransport(port, ++lastId);
    }
}

void KxDeviceScanner::wire(KxIf::Interface& transport)
{
    // Both subscribers before "Added": the hub may ask the new interface for
    // its name while it handles the message.
    transport.setSubscriber(mDataSubscriber);
    transport.setCtrlSubscriber(mCtrlSubscriber);
    if (!mCtrlSubscriber)
        return;
    KxIf::CtrlMessage added;
    added.interfaceId = transport.interfaceId();
    added.deviceId = 0;
    added.opcode = KxIf::CtrlMessage::Added;
    added.setPayloadPointer<KxIf::PublisherAbstract>(&transport);
    added.tag = KxIf::CtrlMessage::TagPublisher;
    mCtrlSubscriber->notify(added);
}

void KxDeviceScanner::announceRemoved(quint8 interfaceId)
{
    if (!mCtrlSubscriber)
        return;
    KxIf::CtrlMessage removed;
    removed.interfaceId = interfaceId;
    removed.deviceId = 0;
    removed.opcode = KxIf::CtrlMessage::Removed;
    mCtrlSubscriber->notify(removed);
}

void KxDeviceScanner::removeTransport(KxScanTransport*& transport, const char* what)
{
    if (!transport)
        return;
    tcDebug(lcKxScanner) << what;
    const quint8 id = transport->hubInterface().interfaceId();
    delete transport;
    transport = nullptr;
    announceRemoved(id);
}

void KxDeviceScanner::removeSerialTransports()
{
    // Every serial transport goes, also one whose port is still there: the
    // next scan numbers the ports afresh.
    const QList<SerialTransport> serial = std::exchange(mSerial, {});
    for (const SerialTransport& t : serial) {
        tcDebug(lcKxScanner).noquote() << "Removing QtKxDirectStack for port" << t.portName;
        const quint8 id = t.stack->interfaceId();
        delete t.stack;
        announceRemoved(id);
    }
}
