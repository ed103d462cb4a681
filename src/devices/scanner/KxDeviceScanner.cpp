/*
 * Creates the transports over which devices are found, starts and stops their discovery, and tells
 * the control subscriber when a hub interface comes or goes. start() makes what is missing through
 * the factory, wires it and begins the scans; the transports then stay until the destructor,
 * except the serial ones. scanSerialPorts() numbers the serial ports from FirstSerialId in list
 * order and replaces them all when that numbering no longer fits. Between such scans a timer
 * reopens closed ports and adds new ones without changing the ids in use. Failures to open a port
 * are gathered into one list that is signalled when it changes.
 */
#include "devices/scanner/KxDeviceScanner.h"

#include "devices/scanner/KxScanBusInterface.h"
#include "devices/scanner/KxScanTransport.h"
#include "devices/scanner/KxScannerLog.h"
#include "devices/scanner/KxTransportFactory.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QVariantMap>
#include <QtSerialPort/QSerialPortInfo>

#include <sys/stat.h>

#include <limits>
#include <utility>

namespace {

// The serial transport's first hex ping, 32 ticks of 100 ms after start: late
// enough for a device's first text block to identify it without hex traffic.
constexpr bool FirstPing = true;
constexpr quint8 FirstPingTicks = 32;

// The default port lister. The braces fill name, location, description and manufacturer in that
// order, as parseExtraPortEntries() does.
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

// A factory passed in is used but not owned; without one the scanner makes its own. mFactory is
// initialised from mOwnFactory, so the class must declare mOwnFactory first: members are
// initialised in declaration order.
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
    // Only raises a flag, which the next watch reads in portListMayHaveChanged(). A burst of
    // folder events therefore costs one check and not one listing for each event.
    connect(&mPortFolders, &QFileSystemWatcher::directoryChanged, this,
            [this] { mPortFoldersChanged = true; });
}

// Every transport removed here sends a "Removed" message, so the control subscriber must still be
// alive when the scanner is destroyed.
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
    // A transport is created and wired once, and later starts only scan again. If the factory
    // returned null, the next start asks it again. The MQTT transports are made even without
    // scanMqtt, which decides only about scanning. Wiring comes before startScan(), so the hub
    // knows the interface before the scan begins.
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
            // Recorded before startScan(), because bleStackScanningChanged() compares this wish
            // with the real state whenever the transport reports a change.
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

    // Starting a running timer begins it anew, so each start() gets a full window. The status is
    // signalled now and once more when the window ends.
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
        // Cleared before stopScan(): with the wish still set, the report that scanning ended would
        // count as a failure.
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

// The JD3 test comes first, so such an adapter is taken as the bus interface even if its port name
// would exclude it. The texts are compared case-sensitively, and a port that matches nothing is a
// serial one.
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

// Reads entries separated by colons, each a path with an optional "=kind". "/dev/a=jd3:/dev/b"
// gives /dev/a with a JD3 description and /dev/b with none, which portUse() takes as serial. A
// path that itself holds "=" needs an explicit kind: "/dev/a=b=serial" gives /dev/a=b, while
// "/dev/a=b" is dropped for the unknown kind "b".
QList<KxDeviceScanner::PortEntry> KxDeviceScanner::parseExtraPortEntries(const QString& value)
{
    QList<PortEntry> ports;
    const QStringList parts = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The kind after the last "=": a device path may hold one itself.
        QString path = part.trimmed();
        QString description;
        const qsizetype eq = path.lastIndexOf(QLatin1Char('='));
        if (eq >= 0) {
            const QString kind = path.mid(eq + 1).trimmed().toLower();
            path = path.left(eq).trimmed();
            if (kind == QLatin1String("jd3")) {
                // What the system's list says of the real adapter: portUse()
                // reads it.
                description = QStringLiteral("JD3 bus interface");
            } else if (kind != QLatin1String("serial")) {
                tcWarning(lcKxScanner).noquote()
                    << "Extra serial port" << path << "left out: unknown kind" << kind
                    << "(jd3 or serial)";
                continue;
            }
        }
        // An entry such as "=jd3" has no path left and is skipped. The path serves as port name
        // and location alike.
        if (!path.isEmpty())
            ports.append({path, path, description, QString()});
    }
    return ports;
}

QStringList KxDeviceScanner::parseExtraPorts(const QString& value)
{
    QStringList paths;
    for (const PortEntry& port : parseExtraPortEntries(value))
        paths.append(port.systemLocation);
    return paths;
}

// The scanner keeps ownership. The pointers are good only until removeSerialTransports() runs,
// which a later scanSerialPorts() may do.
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

// The address does not select a transport here: each of these three that exists is told. The
// network and serial transports are not.
void KxDeviceScanner::deviceRootItemSet(KxIf::Address address, KxQItem* rootItem)
{
    for (KxScanTransport* transport : {mMqttLocal, mMqttPortal, mBle}) {
        if (transport)
            transport->deviceRootItemSet(address, rootItem);
    }
}

void KxDeviceScanner::bleStackScanningChanged()
{
    // mBle is still null if the transport calls back while the factory is creating it; then only
    // the status is signalled.
    if (mBle) {
        // An inactive scan is a failure only while one is wanted. An inactive scan nobody wants
        // leaves the flag as it was, so an earlier failure shows until a scan runs or start()
        // clears it.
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
    // Repeated reports of the same state neither log nor signal again.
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
        // canonicalFilePath() is empty for a path that does not resolve; the path itself is then
        // compared, so such entries are not all taken for the same file.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? path : resolved;
    };
    QSet<QString> known;
    for (const PortEntry& port : std::as_const(ports))
        known.insert(canonical(port.systemLocation));

    const QList<PortEntry> extra = parseExtraPortEntries(qEnvironmentVariable(ExtraPortsVariable));
    for (const PortEntry& port : extra) {
        const QString& path = port.systemLocation;
        // A device that is not there is left out, as the system's list would:
        // otherwise an unplugged device would still take an id.
        if (!QFileInfo::exists(path)) {
            tcDebug(lcKxScanner).noquote() << "Extra serial port not present:" << path;
            continue;
        }
        if (known.contains(canonical(path)))
            continue;
        // Added to the known files as well, so two extra entries that lead to one device open it
        // once.
        known.insert(canonical(path));
        ports.append(port);
    }
    return ports;
}

// True when a fresh numbering would give each serial port the transport and id it has now, so
// order counts as well as names. With A at FirstSerialId and B one above, a list without A would
// move B down to FirstSerialId, and the answer is false. A port the watch added at the end but the
// system lists earlier also gives false. More ports than transports fail inside the loop, fewer at
// the final comparison.
bool KxDeviceScanner::servesExactly(const QList<PortEntry>& ports) const
{
    qsizetype next = 0;
    for (const PortEntry& port : ports) {
        if (portUse(port.description, port.portName) != PortUse::Serial)
            continue;
        if (next == mSerial.size())
            return false;
        const SerialTransport& t = mSerial.at(next);
        if (t.portName != port.portName || t.stack->interfaceId() != FirstSerialId + next)
            return false;
        ++next;
    }
    return next == mSerial.size();
}

void KxDeviceScanner::scanSerialPorts()
{
    const QList<PortEntry> ports = portsToScan();
    // A scan that would give every port the id it has is started again and
    // again (the list's refresh, each start of discovery): a link that is up
    // stays up, and a port that is closed is only opened again. Replaced
    // alike, a device found a moment before would drop off and come back.
    const bool keep = servesExactly(ports);
    if (keep) {
        for (SerialTransport& t : mSerial) {
            // An open port is left alone; a closed one is started on its existing stack, which
            // keeps its id and needs no new "Added" message.
            if (!t.stack->portOpen())
                startSerialTransport(t);
        }
    } else {
        removeSerialTransports();
    }
    quint8 nextId = FirstSerialId;
    mBusStarted = false;

    for (const PortEntry& port : ports) {
        switch (portUse(port.description, port.portName)) {
        case PortUse::BusInterface:
            // One bus interface serves the first usable JD3 port of the list. This break leaves
            // the switch, not the loop, so the ports after it are still handled.
            if (mBusStarted)
                break;
            // An existing bus interface is closed and then set to this port, which may differ from
            // the one it had. Location and opener are set before start().
            if (mBusInterface) {
                mBusInterface->close();
            } else {
                mBusInterface =
                    mFactory->createBusInterface(port.systemLocation, mRoot, BusFirmwareFolder);
                // mBusStarted stays false here, so a further JD3 port in the list gets its own
                // try.
                if (!mBusInterface) {
                    tcDebug(lcKxScanner).noquote()
                        << "No bus interface for JD3 port" << port.portName;
                    break;
                }
            }
            mBusInterface->setSerial(port.systemLocation);
            mBusInterface->setPortOpener(mPortOpener);
            mBusInterface->start();
            mBusPort = port;
            mBusStarted = true;
            break;
        case PortUse::Excluded:
            break;
        case PortUse::Serial:
            if (!keep)
                openSerialTransport(port, nextId);
            // Counted in step with servesExactly(): only serial ports take an id, bus and excluded
            // ports leave no gap.
            ++nextId;
            break;
        }
    }
    updateSerialPortProblems();
    watchPortFolders();
    // The watch first runs after a serial scan, so without one no port is opened or retried by the
    // timer.
    mSerialWatch.start();
}

void KxDeviceScanner::watchPortFolders()
{
    if (mListerFolders.isEmpty())
        return;
    QStringList folders = mListerFolders;
    const QStringList extra = parseExtraPorts(qEnvironmentVariable(ExtraPortsVariable));
    // An extra port's own folder is watched too: for /dev/serial/by-id/x that is
    // /dev/serial/by-id.
    for (const QString& path : extra)
        folders.append(QFileInfo(path).absolutePath());
    folders.removeDuplicates();
    const QStringList watched = mPortFolders.directories();
    bool all = true;
    for (const QString& folder : std::as_const(folders)) {
        // addPath() fails for a folder that does not exist, for example. One such failure makes
        // portListMayHaveChanged() answer true at every tick, so the ports are listed each time
        // and no change is missed.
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
        // The folder's path goes in before its entries, so a name that moves from one folder to
        // another changes the list. QDir::System is needed because Qt counts device nodes as
        // system files and leaves them out otherwise.
        names.append(folder);
        names += QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                        QDir::NoDotAndDotDot);
    }
    return names;
}

// Checks the cheapest sign first: no folder event since the last look means no change. After an
// event the names decide, as a file that came and went between two ticks leaves them equal. The
// new names are stored, so one change is reported once.
bool KxDeviceScanner::portListMayHaveChanged()
{
    if (!mPortFoldersWatched)
        return true;
    if (!std::exchange(mPortFoldersChanged, false))
        return false;
    QStringList names = portFolderNames();
    if (names == mPortFolderNames)
        return false;
    mPortFolderNames = std::move(names);
    return true;
}

// Slots 0 to 2 hold device, inode and change time of the path itself, 3 to 5 inode, device number
// and change time of what it leads to, and 6 is 1 when that exists. A missing path gives all
// zeros; a link to nothing fills only the first three. For a path that is no link both halves
// describe the same node.
KxDeviceScanner::NodeStamp KxDeviceScanner::nodeStamp(const QString& path)
{
    NodeStamp stamp{};
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        return stamp;
    const auto nanoseconds = [](const timespec& t) {
        // One number in nanoseconds: 2 s and 5 ns give 2000000005. The change time also moves when
        // owner or permissions change, which is how granted access is noticed.
        return quint64(t.tv_sec) * 1000000000u + quint64(t.tv_nsec);
    };
    stamp[0] = quint64(st.st_dev);
    stamp[1] = quint64(st.st_ino);
    stamp[2] = nanoseconds(st.st_ctim);
    // stat() overwrites st with the link's target, so the link's own values must be stored before
    // this.
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return stamp;
    stamp[3] = quint64(st.st_ino);
    stamp[4] = quint64(st.st_rdev);
    stamp[5] = nanoseconds(st.st_ctim);
    stamp[6] = 1;
    return stamp;
}

bool KxDeviceScanner::closedPortDue(SerialTransport& t)
{
    // Listing the system's ports reads several files for every terminal the
    // machine has, and a port that cannot be opened fails the same way each
    // time; so its own node is looked at instead, and a change there (a
    // device plugged in again, a link made anew, access granted) brings the
    // next try. A port that closed since the last look is tried at once, as
    // one that hung up may open again; any other only every few watches.
    const NodeStamp stamp = nodeStamp(t.location);
    const bool changed = stamp != t.stamp;
    t.stamp = stamp;
    // The order matters: the countdown runs only when the port was not just open and its node is
    // unchanged. wasOpen is cleared on the way, so a port that hung up gets one immediate try.
    // After a reset to SerialRetryTicks, an unchanged port is due again at that many ticks.
    if (std::exchange(t.wasOpen, false) || changed || --t.ticksToRetry <= 0) {
        t.ticksToRetry = SerialRetryTicks;
        // Without a node there is nothing to open. The device's return changes the stamp, which
        // makes the port due at once.
        return stamp[6] != 0;
    }
    return false;
}

void KxDeviceScanner::openSerialTransport(const PortEntry& port, quint8 interfaceId)
{
    tcDebug(lcKxScanner).noquote()
        << "Opening QtKxDirectStack for port" << port.portName << "Manu" << port.manufacturer;
    auto* stack = new QtKxDirectStack(port.portName, interfaceId, FirstPing, FirstPingTicks, this);
    stack->setOpener(mPortOpener);
    SerialTransport t{stack, port.portName, port.systemLocation};
    // Taken before the port is opened, so a change of the node during the attempt still shows as a
    // difference at the next watch.
    t.stamp = nodeStamp(port.systemLocation);
    // Opener and wiring are in place before the start, so the hub has the interface before the
    // port can deliver data. The entry is appended last because the list stores a copy, which must
    // include wasOpen. A port that failed to open is kept too, for the watch to retry.
    wire(*stack);
    startSerialTransport(t);
    mSerial.append(t);
}

// wasOpen takes the result of this attempt, so a port that failed to open waits for its countdown
// or a node change and is not treated as one that just closed.
void KxDeviceScanner::startSerialTransport(SerialTransport& t)
{
    t.stack->start();
    t.wasOpen = t.stack->portOpen();
}

namespace {

// The device list's entry for a port kept from us, empty for a failure the
// user can do nothing about here: no device behind the node, or one that
// went; the log says which.
QVariantMap portProblem(const QString& portName, const QString& location,
                        const KxSerialOpenFailure& failure)
{
    QString reason;
    switch (failure.kind) {
    case KxSerialOpenFailure::NoAccess:
        reason = QStringLiteral("noAccess");
        break;
    case KxSerialOpenFailure::InUse:
        reason = QStringLiteral("inUse");
        break;
    case KxSerialOpenFailure::InUseByUs:
        reason = QStringLiteral("inUseByUs");
        break;
    case KxSerialOpenFailure::StaleLock:
        reason = QStringLiteral("staleLock");
        break;
    case KxSerialOpenFailure::NotALock:
        reason = QStringLiteral("notALock");
        break;
    case KxSerialOpenFailure::None:
    case KxSerialOpenFailure::OtherFailure:
        return {};
    }
    // updateSerialPortProblems() compares whole maps, so a different holder pid or lock file is
    // reported as a change even when the reason stays the same.
    return {{QStringLiteral("port"), portName},
            {QStringLiteral("location"), location},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("group"), failure.group},
            {QStringLiteral("lockFile"), failure.lockFile},
            {QStringLiteral("lockIsFolder"), failure.lockIsFolder},
            {QStringLiteral("pid"), failure.holderPid},
            {QStringLiteral("otherUser"), failure.otherUser}};
}

} // namespace

// Builds the list anew from the present state and signals only a difference, so it can run at
// every watch tick. A problem that is over disappears simply by not being added again.
void KxDeviceScanner::updateSerialPortProblems()
{
    QVariantList problems;
    for (const SerialTransport& t : std::as_const(mSerial)) {
        // A node that is gone is an unplugged device, not one kept from us.
        if (t.stack->portOpen() || t.stamp[6] == 0)
            continue;
        const QVariantMap problem = portProblem(t.portName, t.location, t.stack->openFailure());
        if (!problem.isEmpty())
            problems.append(problem);
    }
    // mBusStarted guards mBusPort, which may still hold the port of an earlier scan when the
    // latest one started no bus interface.
    if (mBusStarted && mBusInterface) {
        QVariantMap problem =
            portProblem(mBusPort.portName, mBusPort.systemLocation, mBusInterface->openFailure());
        if (!problem.isEmpty()) {
            problem.insert(QStringLiteral("bus"), true);
            problems.append(problem);
        }
    }
    if (problems == mSerialPortProblems)
        return;
    mSerialPortProblems = problems;
    emit serialPortProblemsChanged();
}

// One tick: retries closed ports that are due, then opens ports that are new in the list. A port
// that is gone keeps its transport and id, and a new JD3 port is not taken up; both wait for
// scanSerialPorts().
void KxDeviceScanner::watchSerialPorts()
{
    // Without a sign of change the list is not read. ports and present are then empty: the last
    // loop does nothing, and closed ports are judged by their own nodes alone.
    const bool relist = portListMayHaveChanged();
    const QList<PortEntry> ports = relist ? portsToScan() : QList<PortEntry>();
    QSet<QString> present;
    for (const PortEntry& port : ports) {
        if (portUse(port.description, port.portName) == PortUse::Serial)
            present.insert(port.portName);
    }
    QSet<QString> served;
    // Ends as the highest id in use, and new ports get the ids above it. With FirstSerialId and
    // the next one taken, a new port gets FirstSerialId + 2, wherever it stands in the list.
    quint8 lastId = FirstSerialId - 1;
    for (SerialTransport& t : mSerial) {
        served.insert(t.portName);
        lastId = qMax(lastId, t.stack->interfaceId());
        if (t.stack->portOpen()) {
            t.wasOpen = true;
            continue;
        }
        // closedPortDue() stands first because it updates the stamp and the countdown and must do
        // so at each tick, even when the port is not in the list.
        if (closedPortDue(t) && (!relist || present.contains(t.portName))) {
            tcDebug(lcKxScanner).noquote() << "Port back, opening it again:" << t.portName;
            startSerialTransport(t);
        }
    }
    for (const PortEntry& port : ports) {
        // present holds serial ports only, so this skips bus and excluded ports as well as those
        // that already have a transport.
        if (!present.contains(port.portName) || served.contains(port.portName))
            continue;
        // Ids have eight bits: after 255 the increment would wrap to 0, so the remaining ports are
        // left unopened.
        if (lastId == std::numeric_limits<quint8>::max())
            break;
        openSerialTransport(port, ++lastId);
    }
    updateSerialPortProblems();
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
    // The explicit template argument converts the pointer to the PublisherAbstract base before it
    // is stored, to go with TagPublisher below.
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

// Takes the pointer by reference, so the scanner's own member is null before the subscriber hears
// of the removal. The id is read first, as it is needed after the delete. "Removed" carries the id
// alone: the publisher pointer from "Added" is already dangling when it arrives.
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
    // With the transports gone their problems go too; one of the bus interface can remain.
    updateSerialPortProblems();
}
