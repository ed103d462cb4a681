// A gateway on the local network for runs of the real program, everything on
// loopback: it answers SSDP searches on the multicast group, serves its UPnP
// description and its root page (the log-in's title) over HTTP, shows a
// certificate of its own making on its HTTPS port, wants a password there,
// hands out the stand-in console build below "/gui-v2/" to a logged-in
// client and relays the secure websocket to a mosquitto it starts itself, on
// which the gateway simulator publishes two register-linked children served
// from register tables and the settings service that names the console it
// runs. Meant for a network namespace of its own (run_gateway_lan.sh): the
// search reaches it over the loopback interface only.
//
// Usage: langatewaysim --ready FILE --password TEXT CHILD.json CHILD.json
// Writes FILE once everything listens and runs until SIGTERM or SIGINT.
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/StandAloneSim.h"
#include "tests/sim/StandInConsoleGateway.h"
#include "tests/sim/StandInLanGateway.h"
#include "tests/sim/TestPki.h"
#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <memory>

namespace {

const QString kIdentifier = QStringLiteral("aabbcc000047");
const QHostAddress kSsdpGroup(QStringLiteral("239.255.255.250"));
constexpr quint16 kSsdpPort = 1900;

// The gateway's plain HTTP port: the UPnP description its search answer
// names, and its root page, which a gateway with a password titles with its
// log-in. Anything else is not found.
class PlainWebServer : public QTcpServer
{
public:
    PlainWebServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                auto received = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    *received += socket->readAll();
                    if (!received->contains("\r\n\r\n"))
                        return;
                    const QByteArray path = received->split(' ').value(1);
                    const auto page = mPages.constFind(path);
                    if (page == mPages.cend())
                        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                      "Connection: close\r\n\r\n");
                    else
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: " + page->first +
                            "\r\nContent-Length: " + QByteArray::number(page->second.size()) +
                            "\r\nConnection: close\r\n\r\n" + page->second);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    void setPage(const QByteArray& path, const QByteArray& type, const QByteArray& body)
    {
        mPages.insert(path, {type, body});
    }

private:
    QHash<QByteArray, QPair<QByteArray, QByteArray>> mPages;
};

QByteArray description(quint16 httpPort, quint16 httpsPort)
{
    return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
           "<friendlyName>Orlin NQ (Harbour office)</friendlyName><modelName>Orlin NQ</modelName>"
           "<UDN>uuid:gw-AA:BB:CC:00:00:47</UDN><X_QpnPortalId>" +
           kIdentifier.toLatin1() +
           "</X_QpnPortalId><X_OrlinVersion>v3.10</X_OrlinVersion>"
           "<X_MqttWssOnLan>1</X_MqttWssOnLan><X_HttpPort>" +
           QByteArray::number(httpPort) + "</X_HttpPort><X_HttpsPort>" +
           QByteArray::number(httpsPort) + "</X_HttpsPort></device></root>";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const StandAloneSim sim(QStringLiteral("langatewaysim"));
    const auto fail = [&sim](const QString& why) {
        return sim.fail(why);
    };
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("ready"), QStringLiteral("File written when up."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("The web log-in's password."),
                      QStringLiteral("text")});
    parser.addPositionalArgument(QStringLiteral("children"),
                                 QStringLiteral("Two register tables."));
    parser.process(app);
    const QStringList tables = parser.positionalArguments();
    if (tables.size() != 2 || !parser.isSet(QStringLiteral("ready")) ||
        !parser.isSet(QStringLiteral("password")))
        return fail(QStringLiteral("usage: --ready FILE --password TEXT CHILD.json CHILD.json"));

    MosquittoBroker broker;
    const QString brokerError = broker.start();
    if (!brokerError.isEmpty())
        return fail(brokerError);

    QTemporaryDir pki;
    QString error;
    const QSslConfiguration tls = TestPki::selfSigned(pki.path(), QStringLiteral("gw-lan"), &error);
    if (tls.isNull())
        return fail(error);
    StandInLanGateway web(tls, broker.tcpPort(), parser.value(QStringLiteral("password")).toUtf8());
    if (!web.listen())
        return fail(QStringLiteral("no HTTPS port"));
    const FakeConsoleHost::Build console = StandInConsoleGateway::standInConsoleBuild();
    if (console.files.value(QStringLiteral("orlin-gui-v2.js")).isEmpty())
        return fail(QStringLiteral("the stand-in console's files are missing"));
    web.serveConsole(console);

    VuraviSimulator first;
    VuraviSimulator second;
    if (!first.loadRegisters(tables.at(0)))
        return fail(first.errorString());
    if (!second.loadRegisters(tables.at(1)))
        return fail(second.errorString());
    std::unique_ptr<GatewaySim> gateway =
        GatewaySim::connected(kIdentifier, broker.tcpPort(), 10000);
    if (!gateway)
        return fail(QStringLiteral("the gateway simulator did not reach the broker"));
    // Listed by name: "Aft" before "Roof" whatever order they are found in.
    gateway->addRegisterChild(QStringLiteral("solarcharger/1"),
                              QStringLiteral("com.duraraverodiz.solarcharger.ttyO1"),
                              QStringLiteral("Roof array"), &first);
    gateway->addRegisterChild(QStringLiteral("battery/2"),
                              QStringLiteral("com.duraraverodiz.battery.ttyO2"),
                              QStringLiteral("Aft battery"), &second);
    // The settings service says which console the gateway runs: the classic
    // one, beside which its web server serves the new one.
    gateway->setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
    gateway->setValue(QStringLiteral("settings/0/Settings/Gui/RunningVersion"), 1);

    PlainWebServer plain;
    if (!plain.listen(QHostAddress::LocalHost, 0))
        return fail(QStringLiteral("no HTTP port"));
    plain.setPage("/description.xml", "text/xml", description(plain.serverPort(), web.port()));
    plain.setPage("/", "text/html",
                  "<!doctype html><html><head><title>Orlin NQ - Login</title></head>"
                  "<body><form method=\"post\" action=\"/login\"></form></body></html>");
    const QByteArray location =
        "http://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/description.xml";

    QUdpSocket ssdp;
    if (!ssdp.bind(QHostAddress::AnyIPv4, kSsdpPort,
                   QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) ||
        !ssdp.joinMulticastGroup(kSsdpGroup))
        return fail(QStringLiteral("SSDP: ") + ssdp.errorString());
    QObject::connect(&ssdp, &QUdpSocket::readyRead, &ssdp, [&ssdp, location] {
        while (ssdp.hasPendingDatagrams()) {
            const QNetworkDatagram search = ssdp.receiveDatagram();
            if (!search.data().startsWith("M-SEARCH"))
                continue;
            ssdp.writeDatagram(
                "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: " + location +
                    "\r\nST: upnp:rootdevice\r\n"
                    "USN: uuid:com.duraraverodiz-lan::upnp:rootdevice\r\n\r\n",
                search.senderAddress(), quint16(search.senderPort()));
        }
    });

    QFile ready(parser.value(QStringLiteral("ready")));
    if (!ready.open(QIODevice::WriteOnly))
        return fail(ready.errorString());
    ready.write(kIdentifier.toLatin1() + '\n');
    ready.close();
    const int code = app.exec();
    QTextStream(stdout) << "web log-ins: " << web.received().size()
                        << ", websockets admitted: " << web.admittedWebSockets()
                        << ", console files handed out: " << web.console().requests().size()
                        << '\n';
    return code;
}
