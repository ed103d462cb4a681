#include "network/MdnsScanner.h"

#include "network/KxNetClock.h"
#include "network/KxNetworkLog.h"

#include <QtCore/QTimer>

MdnsScanner::MdnsScanner(const QList<QByteArray>& types, QObject* parent)
    : QObject(parent), serviceTypes(types.cbegin(), types.cend()), queryTimer(new QTimer(this)),
      checkTimer(new QTimer(this))
{
    init();
}

MdnsScanner::~MdnsScanner()
{
    tcDebug(lcMdnsScanner) << "virtual MdnsScanner::~MdnsScanner()";
    queryTimer->stop();
    checkTimer->stop();
    delete server;
}

void MdnsScanner::init()
{
    qRegisterMetaType<QMdnsEngine::Message>();
    qRegisterMetaType<MdnsScanner::DeviceData>("MdnsScanner::DeviceData");
    queryTimer->setSingleShot(true);
    queryTimer->setInterval(int(queryIntervalSec * 1000));
    checkTimer->setInterval(int(checkIntervalSec * 1000));
    connect(queryTimer, &QTimer::timeout, this, &MdnsScanner::onQueryTimeout, Qt::QueuedConnection);
    connect(checkTimer, &QTimer::timeout, this, &MdnsScanner::onCheckDevicesTimeout,
            Qt::QueuedConnection);
}

void MdnsScanner::startScan()
{
    tcDebug(lcMdnsScanner) << "void MdnsScanner::startScan()";
    if (!server) {
        server = new QMdnsEngine::Server(mEndpoint);
        connect(server, &QMdnsEngine::Server::messageReceived, this,
                &MdnsScanner::onMessageReceived, Qt::DirectConnection);
    }
    onQueryTimeout();
    checkTimer->start();
}

void MdnsScanner::stopScan()
{
    queryTimer->stop();
    checkTimer->stop();
    // Later: the server may be delivering the message that led here.
    if (server) {
        server->disconnect(this);
        // Owned from here on, so it goes with the scanner if no event loop
        // runs any more to delete it.
        server->setParent(this);
        server->deleteLater();
    }
    server = nullptr;
}

void MdnsScanner::cleanDeviceList()
{
    const QList<QByteArray> serials(knownDevices.cbegin(), knownDevices.cend());
    for (const QByteArray& serial : serials)
        removeDevice(serial);
}

void MdnsScanner::onQueryTimeout()
{
    if (!server)
        return;
    for (const QByteArray& type : std::as_const(serviceTypes)) {
        QMdnsEngine::Query query;
        query.setName(type);
        query.setType(QMdnsEngine::PTR);
        query.setUnicastResponse(false);
        QMdnsEngine::Message message;
        message.addQuery(query);
        message.setTransactionId(++transactionId);
        server->sendMessageToAll(message);
    }
    queryTimer->start();
}

void MdnsScanner::onMessageReceived(const QMdnsEngine::Message& message)
{
    if (!message.isResponse() || !queryTimer->isActive())
        return;
    const bool anySrv = serviceTypes.contains(QMdnsEngine::MdnsBrowseType);
    const QList<QMdnsEngine::Record> records = message.records();

    bool marked = false;
    for (const QMdnsEngine::Record& record : records) {
        if (record.type() != QMdnsEngine::TXT)
            continue;
        const QMap<QByteArray, QByteArray> pairs = record.attributes();
        for (auto it = pairs.cbegin(); it != pairs.cend() && !marked; ++it)
            marked = it.key().contains(markerKey);
    }
    if (!marked)
        return;

    QSet<QByteArray> ptrNames;
    QByteArray label;
    QByteArray addressText;
    QMap<QByteArray, QByteArray> txt;
    QHash<QByteArray, QByteArray> portByType;
    for (const QMdnsEngine::Record& record : records) {
        switch (record.type()) {
        case QMdnsEngine::PTR:
            ptrNames.insert(record.name());
            break;
        case QMdnsEngine::SRV: {
            const QByteArray name = record.name();
            const qsizetype dot = name.indexOf('.');
            label = dot < 0 ? QByteArray() : name.left(dot);
            const QByteArray type = dot < 0 ? name : name.mid(dot + 1);
            if (anySrv || serviceTypes.contains(type))
                portByType.insert(type, QByteArray::number(record.port()));
            break;
        }
        case QMdnsEngine::TXT: {
            const QMap<QByteArray, QByteArray> pairs = record.attributes();
            for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
                txt.insert(it.key(), it.value());
            break;
        }
        case QMdnsEngine::A:
        case QMdnsEngine::AAAA:
            addressText = record.address().toString().toUtf8();
            break;
        default:
            break;
        }
    }
    const QByteArray serial = txt.value("serial");
    if (addressText.isEmpty() || label.isEmpty() || serial.isEmpty())
        return;

    for (const QByteArray& ptr : std::as_const(ptrNames)) {
        const auto port = portByType.constFind(ptr);
        if (port == portByType.cend())
            continue;
        DeviceData data;
        data.insert("hostname", label);
        data.insert("address", addressText);
        data.insert("service", ptr);
        data.insert("port", port.value());
        for (auto it = txt.cbegin(); it != txt.cend(); ++it)
            data.insert(it.key(), it.value());
        const QByteArray dataSerial = data.value("serial");
        const bool known = knownDevices.contains(dataSerial);
        tcDebug(lcMdnsScanner).noquote()
            << (known ? QStringLiteral("Already known device")
                      : QStringLiteral("New device discovered")) +
                   QStringLiteral(" | Serial ") + QString::fromUtf8(dataSerial) +
                   QStringLiteral(" | Service ") + QString::fromUtf8(data.value("service"));
        knownDevices.insert(dataSerial);
        lastSeen.insert(dataSerial, kxNetNowMs());
        deviceServices[dataSerial].insert(ptr);
        if (known)
            emit deviceUpdated(data);
        else
            emit deviceDiscovered(data);
    }
}

void MdnsScanner::onCheckDevicesTimeout()
{
    const qint64 now = kxNetNowMs();
    const QList<QByteArray> serials = lastSeen.keys();
    for (const QByteArray& serial : serials) {
        if (now - lastSeen.value(serial) > qint64(deviceTimeoutSec) * 1000) {
            tcDebug(lcMdnsScanner)
                << "Device" << serial
                << "does not respond anymore | Attached services:" << deviceServices.value(serial);
            removeDevice(serial);
        }
    }
}

void MdnsScanner::removeDevice(QByteArray deviceName)
{
    DeviceData data;
    data.insert("serial", deviceName);
    knownDevices.remove(deviceName);
    lastSeen.remove(deviceName);
    deviceServices.remove(deviceName);
    emit deviceRemoved(data);
}
