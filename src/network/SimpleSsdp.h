#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

class QUdpSocket;

// Looks for UPnP devices on the local network: sends an M-SEARCH to the SSDP
// multicast group and reports every datagram that comes back on its socket
// as a map of upper-cased header names to values. It knows nothing of the
// devices; the receiver filters. Runs on the GUI thread.
class SimpleSsdp : public QObject
{
    Q_OBJECT

public:
    using Headers = QMap<QByteArray, QByteArray>;

    static constexpr const char* SSDP_GROUP_ADDRESS = "239.255.255.250";
    static constexpr quint16 SSDP_PORT = 1900;
    // %1 is the search target.
    static constexpr const char* UPNP_MSEARCH_MESSAGE = "M-SEARCH * HTTP/1.1\r\n"
                                                        "HOST: 239.255.255.250:1900\r\n"
                                                        "MAN: \"ssdp:discover\"\r\n"
                                                        "MX: 4\r\n"
                                                        "ST: %1\r\n"
                                                        "\r\n";
    // Datagrams handled in one pass before the event loop gets control back.
    static constexpr int kDatagramBudget = 64;
    static constexpr int kRebindDelayMs = 1000;
    // Key of the answering address in every reported map.
    static constexpr const char* kSenderKey = "SENDER";

    // Without a socket the client is inert: it never sends and never reports.
    SimpleSsdp(bool createSocket, QObject* parent);

    void startScan(const QString& searchTarget);
    void sendSearchDatagram(const QString& searchTarget);
    // Binds the socket anew on a port the system picks and joins the group;
    // whether both worked.
    bool resetBond();
    void resetAfterReadError();

    // The header map of one datagram. "SENDER" is the datagram's source
    // address and nothing the datagram says: a "Sender" header of its own is
    // dropped, so no answer can name another host as the gateway.
    static Headers parseDatagram(const QByteArray& datagram, const QHostAddress& sender);

    // The port the socket is bound to now; 0 without one.
    quint16 localPort() const;

public slots:
    void processPendingDatagrams();

signals:
    void newDeviceDiscovered(const QMap<QByteArray, QByteArray>& device);

private:
    bool bindAndJoin();

    QUdpSocket* socket = nullptr;
};
