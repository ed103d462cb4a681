#include "network/SimpleSsdp.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

Q_LOGGING_CATEGORY(lcSsdp, "kx.network.ssdp")

static QHostAddress ssdpGroup()
{
    return QHostAddress(QString::fromLatin1(SimpleSsdp::SSDP_GROUP_ADDRESS));
}

SimpleSsdp::SimpleSsdp(bool createSocket, QObject* parent) : QObject(parent)
{
    if (!createSocket)
        return;
    socket = new QUdpSocket(this);
    // A failure here shows again, with its reason, at the first scan.
    socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    socket->joinMulticastGroup(ssdpGroup());
    connect(socket, &QUdpSocket::readyRead, this, &SimpleSsdp::processPendingDatagrams,
            Qt::QueuedConnection);
}

quint16 SimpleSsdp::localPort() const
{
    return socket ? socket->localPort() : 0;
}

void SimpleSsdp::startScan(const QString& searchTarget)
{
    if (resetBond())
        sendSearchDatagram(searchTarget);
}

void SimpleSsdp::sendSearchDatagram(const QString& searchTarget)
{
    if (!socket)
        return;
    const QByteArray request = QString::fromLatin1(UPNP_MSEARCH_MESSAGE).arg(searchTarget).toUtf8();
    // UDP may drop any one of them; devices answer each.
    for (int i = 0; i < 4; ++i)
        socket->writeDatagram(request, ssdpGroup(), SSDP_PORT);
}

bool SimpleSsdp::resetBond()
{
    if (!socket)
        return false;
    socket->close();
    if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        qCWarning(lcSsdp) << "Failed to bind SSDP socket:" << socket->errorString();
        return false;
    }
    if (!socket->joinMulticastGroup(ssdpGroup())) {
        qCWarning(lcSsdp) << "Failed to join SSDP multicast group:" << socket->errorString();
        return false;
    }
    return true;
}

void SimpleSsdp::resetAfterReadError()
{
    if (!socket)
        return;
    qCWarning(lcSsdp) << "SSDP socket read failed:" << socket->errorString();
    socket->close();
    QTimer::singleShot(kRebindDelayMs, this, [this] { resetBond(); });
}

SimpleSsdp::Headers SimpleSsdp::parseDatagram(const QByteArray& datagram,
                                              const QHostAddress& sender)
{
    // The first line is the status or request line.
    const qsizetype firstLineEnd = datagram.indexOf('\n');
    const QByteArray rest =
        (firstLineEnd < 0 ? datagram : datagram.mid(firstLineEnd + 1)).trimmed();

    Headers headers;
    const QList<QByteArray> lines = rest.split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray key = colon < 0 ? QByteArray() : line.left(colon).trimmed().toUpper();
        const QByteArray value = (colon < 0 ? line : line.mid(colon + 1)).trimmed();
        headers.insert(key, value);
    }
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    headers.insert(kSenderKey, (isV4 ? QHostAddress(v4) : sender).toString().toUtf8());
    return headers;
}

void SimpleSsdp::processPendingDatagrams()
{
    // The notification is queued: a rebinding or an earlier pass may have
    // taken its datagrams already, which is no read failure.
    if (!socket || !socket->hasPendingDatagrams())
        return;
    int budget = kDatagramBudget;
    for (;;) {
        const qint64 size = socket->pendingDatagramSize();
        if (size < 0) {
            resetAfterReadError();
            return;
        }
        QByteArray buffer(size, Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = socket->readDatagram(buffer.data(), size, &sender, &senderPort);
        if (read < 0) {
            resetAfterReadError();
            return;
        }
        buffer.truncate(read);
        emit newDeviceDiscovered(parseDatagram(buffer, sender));

        if (!socket->hasPendingDatagrams())
            return;
        if (--budget == 0) {
            QPointer<QUdpSocket> guard = socket;
            QTimer::singleShot(0, this, [this, guard] {
                if (guard && guard->state() == QAbstractSocket::BoundState &&
                    guard->hasPendingDatagrams())
                    processPendingDatagrams();
            });
            return;
        }
    }
}
