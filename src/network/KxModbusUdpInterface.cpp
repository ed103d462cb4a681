#include "network/KxModbusUdpInterface.h"

#include "network/KxDirectTcpDevice.h"
#include "network/KxNetClock.h"
#include "network/KxNetworkLog.h"
#include "network/KxNetworkRegisters.h"

namespace {
const QString kMdns = QStringLiteral("mdns");
const QString kUdp = QStringLiteral("_udp");
const QString kTcp = QStringLiteral("_tcp");
constexpr int kInterfaceLoopMs = 200;
} // namespace

const QByteArray KxModbusUdpInterface::mInterfaceName = QByteArray("mbudp", 6);
const QByteArray KxModbusUdpInterface::mInterfaceProdId = QByteArray::fromHex("0004FEFE");

KxModbusUdpInterface::KxModbusUdpInterface(quint8 interfaceId,
                                           const QList<QByteArray>& serviceTypes, QObject* parent)
    : QObject(parent), KxIf::Interface(interfaceId)
{
    tcDebug(lcNetTransport)
        << "KxModbusUdpInterface::KxModbusUdpInterface(KxIf::InterfaceId, QList<QByteArray>, "
           "QObject*)"
        << "| KxIf::InterfaceId" << interfaceId << "| Services:" << serviceTypes;
    scanner = std::make_unique<MdnsScanner>(serviceTypes);
    connect(scanner.get(), &MdnsScanner::deviceDiscovered, this,
            &KxModbusUdpInterface::onDeviceDiscovered, Qt::QueuedConnection);
    connect(scanner.get(), &MdnsScanner::deviceUpdated, this,
            &KxModbusUdpInterface::onDeviceDiscovered, Qt::QueuedConnection);
    connect(scanner.get(), &MdnsScanner::deviceRemoved, this,
            &KxModbusUdpInterface::onDeviceRemoved, Qt::QueuedConnection);
    loopTimer.setInterval(kInterfaceLoopMs);
    connect(&loopTimer, &QTimer::timeout, this, &KxModbusUdpInterface::onLoopTimerTimeout,
            Qt::QueuedConnection);
    // Started by the first deadline or TCP activity it has to watch: an idle
    // program without network devices would wake five times a second for
    // nothing.
}

KxModbusUdpInterface::~KxModbusUdpInterface()
{
    tcDebug(lcNetTransport) << "virtual KxModbusUdpInterface::~KxModbusUdpInterface()";
    clearAll();
    // The connection objects are children: they go with this object, and
    // their queued signals with them.
}

void KxModbusUdpInterface::clearAll()
{
    tcDebug(lcNetTransport) << "void KxModbusUdpInterface::clearAll()";
    sendControl(0, KxIf::CtrlMessage::Disconnected);
    stopScan();
    for (KxModbusUdpDevice* udp : std::as_const(udpDevices)) {
        udp->disconnectFromTheDevice();
        udp->destroyTheObject();
    }
    for (KxDirectTcpDevice* tcp : std::as_const(tcpDevices)) {
        tcp->disconnectFromTheDevice(false);
        tcp->destroyTheObject();
    }
    for (auto it = deviceStates.cbegin(); it != deviceStates.cend(); ++it) {
        if (isAnnounced(it.key()))
            sendControl(it.key(), KxIf::CtrlMessage::Removed);
    }
    nextDeviceId = 1;
    deviceStates.clear();
    udpDevices.clear();
    tcpDevices.clear();
    serialsByDeviceId.clear();
    deviceIdsBySerial.clear();
    scanner->cleanDeviceList();
}

bool KxModbusUdpInterface::isAnnounced(quint16 id) const
{
    const auto it = deviceStates.constFind(id);
    return it != deviceStates.cend() && it.value() != DeviceState::Removed;
}

bool KxModbusUdpInterface::udpConnected(const QByteArray& serial) const
{
    const KxModbusUdpDevice* udp = udpDevices.value(serial);
    return udp && udp->socketState() == QAbstractSocket::ConnectedState;
}

bool KxModbusUdpInterface::tcpConnected(const QByteArray& serial) const
{
    const KxDirectTcpDevice* tcp = tcpDevices.value(serial);
    return tcp && tcp->socketState() == QAbstractSocket::ConnectedState;
}

bool KxModbusUdpInterface::comesFromAnUpdate(const QByteArray& serial) const
{
    const auto it = updateDeadlines.constFind(serial);
    return it != updateDeadlines.cend() && it.value() > kxNetNowMs();
}

void KxModbusUdpInterface::openUpdateWindow(const QByteArray& serial)
{
    updateDeadlines.insert(serial, kxNetNowMs() + kUpdateWindowMs);
    watch();
}

void KxModbusUdpInterface::noteTcpActivity(const QByteArray& serial)
{
    lastTcpActivity.insert(serial, kxNetNowMs());
    watch();
}

void KxModbusUdpInterface::watch()
{
    if (!loopTimer.isActive())
        loopTimer.start();
}

void KxModbusUdpInterface::sendControl(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode)
{
    KxIf::CtrlMessage message;
    message.interfaceId = interfaceId();
    message.deviceId = deviceId;
    message.opcode = opcode;
    sendCtrl(message);
}

void KxModbusUdpInterface::notifyValue(quint16 deviceId, quint16 kxReg, const QByteArray& payload,
                                       qint32 result)
{
    KxIf::Message message;
    message.interfaceId = interfaceId();
    message.deviceId = deviceId;
    message.registerId = kxReg;
    message.data = reinterpret_cast<const quint8*>(payload.constData());
    message.length = quint16(payload.size());
    message.result = result;
    sendNotification(message);
}

void KxModbusUdpInterface::notifyResult(quint16 deviceId, quint16 kxReg, qint32 result)
{
    notifyValue(deviceId, kxReg, QByteArray(), result);
}

void KxModbusUdpInterface::stopScan()
{
    tcDebug(lcNetTransport) << "stopScan";
    scanner->stopScan();
}

void KxModbusUdpInterface::startScan()
{
    tcDebug(lcNetTransport) << "startScan";
    closeAllConnections();
    scanner->startScan();
}

void KxModbusUdpInterface::resumeScan()
{
    tcDebug(lcNetTransport) << "resumeScan";
    const qint64 now = kxNetNowMs();
    for (auto it = scanner->lastSeen.begin(); it != scanner->lastSeen.end(); ++it)
        it.value() = now;
    scanner->startScan();
}

void KxModbusUdpInterface::closeAllConnections()
{
    tcDebug(lcNetTransport) << "closeAllConnections";
    for (auto it = udpDevices.cbegin(); it != udpDevices.cend(); ++it)
        it.value()->disconnectFromTheDevice();
    for (auto it = tcpDevices.cbegin(); it != tcpDevices.cend(); ++it) {
        // A device in its update window keeps its TCP connection: cutting it
        // would break the firmware transfer under way.
        if (comesFromAnUpdate(it.key()))
            continue;
        it.value()->disconnectFromTheDevice(false);
    }
    scanner->cleanDeviceList();
}

void KxModbusUdpInterface::onDeviceDiscovered(MdnsScanner::DeviceData deviceData)
{
    const KxNetworkDevice fresh(deviceData);
    const QByteArray serial = fresh.serial;

    quint16 id = deviceIdsBySerial.value(serial);
    if (id == 0) {
        id = nextDeviceId++;
        deviceIdsBySerial.insert(serial, id);
        serialsByDeviceId.insert(id, serial);
        tcDebug(lcNetTransport) << "onDeviceDiscovered" << serial
                                << "| KxIf::DeviceId defined on:" << id;
    }
    connectionKinds.insert({serial, kMdns});

    KxDirectTcpDevice* tcp = tcpDevices.value(serial);
    if (!tcp) {
        tcp = new KxDirectTcpDevice(fresh, this);
        tcpDevices.insert(serial, tcp);
        connect(tcp, &KxDirectTcpDevice::deviceConnected, this,
                &KxModbusUdpInterface::onTcpDeviceConnected, Qt::QueuedConnection);
    }
    KxModbusUdpDevice* udp = udpDevices.value(serial);
    if (!udp) {
        udp = new KxModbusUdpDevice(fresh, this);
        udpDevices.insert(serial, udp);
        connect(udp, &KxModbusUdpDevice::deviceConnected, this,
                &KxModbusUdpInterface::onUdpDeviceConnected, Qt::QueuedConnection);
    }

    if (!isAnnounced(id)) {
        tcDebug(lcNetTransport) << "onDeviceDiscovered" << serial << "| KxIf::DeviceId" << id
                                << "| KxIf Status to Added";
        deviceStates.insert(id, DeviceState::Added);
        sendControl(id, KxIf::CtrlMessage::Added);
        notifyValue(id, KxNetReg::ProductId, fresh.productIdPayload(), KxIf::Message::Ok);
    }

    const bool inWindow = comesFromAnUpdate(serial);
    if (fresh.service.contains("_tcp")) {
        tcp->updateDeviceData(fresh);
        const char connectable = tcp->available && !inWindow ? 1 : 0;
        notifyValue(id, KxNetReg::Connectable, QByteArray(1, connectable), KxIf::Message::Ok);
        if (inWindow && !tcpConnected(serial) && !tcp->isDeviceConnecting()) {
            tcDebug(lcNetTransport)
                << "onDeviceDiscovered" << serial << fresh.service
                << "| Try to connect through TCP due device comes from an update";
            tcp->connectToTheDevice(false);
        }
    }
    if (fresh.service.contains("_udp")) {
        if ((fresh.port != udp->port || fresh.address != udp->address) && udpConnected(serial))
            udp->disconnectFromTheDevice();
        udp->updateDeviceData(fresh);
        if (fresh.mode == "app" && inWindow && tcpConnected(serial))
            updateDeadlines[serial] -= kUpdateWindowShortenMs;
        if (fresh.mode == "app" && !inWindow && !udpConnected(serial) && !tcpConnected(serial) &&
            !tcp->isDeviceConnecting()) {
            tcDebug(lcNetTransport) << "onDeviceDiscovered" << serial << fresh.service
                                    << "| Try to connect through UDP";
            notifyValue(id, KxNetReg::Connectable, QByteArray(1, 1), KxIf::Message::Ok);
            udp->connectToTheDevice();
        }
    }
}

void KxModbusUdpInterface::onDeviceRemoved(MdnsScanner::DeviceData deviceData)
{
    const KxNetworkDevice gone(deviceData);
    const quint16 id = deviceIdsBySerial.value(gone.serial);
    if (id == 0)
        return;
    tcDebug(lcNetTransport) << "onDeviceRemoved" << gone.serial << "| KxIf::DeviceId" << id;
    onDeviceDisconnected(gone.serial, kMdns);
}

void KxModbusUdpInterface::onUdpDeviceConnected(QByteArray serialNumber)
{
    tcDebug(lcNetTransport) << "onUdpDeviceConnected" << serialNumber << "| UDP Connected";
    onDeviceConnected(serialNumber, kUdp);
    KxModbusUdpDevice* udp = udpDevices.value(serialNumber);
    if (!udp)
        return;
    if (!wiredUdp.contains(udp)) {
        wiredUdp.insert(udp);
        connect(udp, &KxModbusUdpDevice::deviceDisconnected, this,
                &KxModbusUdpInterface::onUdpDeviceDisconnected, Qt::QueuedConnection);
        connect(udp, &KxModbusUdpDevice::kxRegReadResponse, this,
                &KxModbusUdpInterface::onUdpDeviceKxRegResponse, Qt::QueuedConnection);
        connect(udp, &KxModbusUdpDevice::kxRegWriteResponse, this,
                &KxModbusUdpInterface::onUdpDeviceKxRegResponse, Qt::QueuedConnection);
    }
    udp->addKxRegToPeriodicRequest(KxNetReg::ProductId);
    udp->addKxRegToPeriodicRequest(KxNetReg::Description1);
}

void KxModbusUdpInterface::onTcpDeviceConnected(QByteArray serialNumber)
{
    tcDebug(lcNetTransport) << "onTcpDeviceConnected" << serialNumber << "| TCP Connected";
    onDeviceConnected(serialNumber, kTcp);
    KxDirectTcpDevice* tcp = tcpDevices.value(serialNumber);
    if (tcp && !wiredTcp.contains(tcp)) {
        wiredTcp.insert(tcp);
        connect(tcp, &KxDirectTcpDevice::deviceDisconnected, this,
                &KxModbusUdpInterface::onTcpDeviceDisconnected, Qt::QueuedConnection);
        connect(tcp, &KxDirectTcpDevice::kxRegReadResponse, this,
                &KxModbusUdpInterface::onTcpDeviceKxRegResponse, Qt::QueuedConnection);
        connect(tcp, &KxDirectTcpDevice::kxRegWriteResponse, this,
                &KxModbusUdpInterface::onTcpDeviceKxRegResponse, Qt::QueuedConnection);
    }
    lastTcpActivity.insert(serialNumber, kxNetNowMs());
    watch();
}

void KxModbusUdpInterface::onDeviceConnected(QByteArray serialNumber, QString connectionType)
{
    const quint16 id = deviceIdsBySerial.value(serialNumber);
    if (id != 0) {
        const auto found = deviceStates.constFind(id);
        const bool none = found == deviceStates.cend();
        const DeviceState old = none ? DeviceState::Removed : found.value();
        if (old == DeviceState::Removed) {
            tcDebug(lcNetTransport) << "onDeviceConnected" << serialNumber << "| KxIf::DeviceId"
                                    << id << "| KxIf Status to Added";
            deviceStates.insert(id, DeviceState::Added);
            sendControl(id, KxIf::CtrlMessage::Added);
        } else if (old == DeviceState::Added || old == DeviceState::Disconnected) {
            tcDebug(lcNetTransport) << "onDeviceConnected" << serialNumber << "| KxIf::DeviceId"
                                    << id << "| KxIf Status to Connected & Ready";
            sendControl(id, KxIf::CtrlMessage::Connected);
            sendControl(id, KxIf::CtrlMessage::Ready);
            deviceStates.insert(id, DeviceState::Connected);
        }
    }
    connectionKinds.insert({serialNumber, connectionType});
}

void KxModbusUdpInterface::onUdpDeviceDisconnected(QByteArray serialNumber)
{
    tcDebug(lcNetTransport) << "onUdpDeviceDisconnected" << serialNumber << "| UDP Disconnected";
    onDeviceDisconnected(serialNumber, kUdp);
}

void KxModbusUdpInterface::onTcpDeviceDisconnected(QByteArray serialNumber)
{
    tcDebug(lcNetTransport) << "onTcpDeviceDisconnected" << serialNumber << "| TCP Disconnected";
    onDeviceDisconnected(serialNumber, kTcp);
}

void KxModbusUdpInterface::onDeviceDisconnected(QByteArray serialNumber, QString connectionType)
{
    if (connectionKinds.isEmpty())
        return;
    connectionKinds.remove({serialNumber, connectionType});
    const quint16 id = deviceIdsBySerial.value(serialNumber);
    if (id == 0)
        return;
    if (deviceStates.value(id, DeviceState::Removed) == DeviceState::Connected &&
        !connectionKinds.contains({serialNumber, kTcp}) &&
        !connectionKinds.contains({serialNumber, kUdp})) {
        tcDebug(lcNetTransport) << "onDeviceDisconnected" << serialNumber << "| KxIf::DeviceId"
                                << id << "| KxIf Status from Connected to Disconnected";
        sendControl(id, KxIf::CtrlMessage::Disconnected);
        deviceStates.insert(id, DeviceState::Disconnected);
    }
    if (connectionKinds.isEmpty() && isAnnounced(id)) {
        tcDebug(lcNetTransport) << "onDeviceDisconnected" << serialNumber << "| KxIf::DeviceId"
                                << id << "| KxIf Status to Removed";
        sendControl(id, KxIf::CtrlMessage::Removed);
        deviceStates.insert(id, DeviceState::Removed);
    }
}

void KxModbusUdpInterface::onLoopTimerTimeout()
{
    const qint64 now = kxNetNowMs();
    for (auto it = lastTcpActivity.cbegin(); it != lastTcpActivity.cend(); ++it) {
        KxDirectTcpDevice* tcp = tcpDevices.value(it.key());
        if (tcp && tcp->socketState() == QAbstractSocket::ConnectedState &&
            now - it.value() > qint64(tcpInactivityTimeout) * 1000) {
            tcDebug(lcNetTransport) << "onLoopTimerTimeout" << it.key()
                                    << "| Will be disconnected due to inactivity timeout";
            tcp->disconnectFromTheDevice(false);
        }
    }
    for (auto it = updateDeadlines.begin(); it != updateDeadlines.end();) {
        if (it.value() <= now) {
            tcDebug(lcNetTransport)
                << "onLoopTimerTimeout" << it.key() << "Out of Update Status due Timeout";
            it = updateDeadlines.erase(it);
        } else {
            ++it;
        }
    }
    if (lastTcpActivity.isEmpty() && updateDeadlines.isEmpty())
        loopTimer.stop();
}

bool KxModbusUdpInterface::publishRequest(const KxIf::Message& msg)
{
    return router.publishRequest(msg);
}

bool KxModbusUdpInterface::setRequest(const KxIf::Message& msg)
{
    return router.setRequest(msg);
}

int KxModbusUdpInterface::read(KxIf::Message& msg)
{
    return router.read(msg);
}

void KxModbusUdpInterface::onUdpDeviceKxRegResponse(QByteArray serialNumber, ushort kxReg,
                                                    KxModbusUdpDevice::KxRegData kxRegData)
{
    router.reply("onUdpDeviceKxRegResponse", serialNumber, kxReg, kxRegData, false);
}

void KxModbusUdpInterface::onTcpDeviceKxRegResponse(QByteArray serialNumber, ushort kxReg,
                                                    KxModbusUdpDevice::KxRegData kxRegData)
{
    router.reply("onTcpDeviceKxRegResponse", serialNumber, kxReg, kxRegData, true);
}
