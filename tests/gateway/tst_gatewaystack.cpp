// The gateway transports: device 0 and the id pool, gateways found by SSDP
// and described over HTTP, and portal installations that connect to a real
// mosquitto through TLS with user and password, with their progress, retries
// and errors. Runs in a private network namespace (see run-in-netns.sh): the
// portal's brokers are reached on port 443, which the test may take there,
// and the SSDP group works on loopback.
#include "firmware/finders/XupUpdateFinder.h"
#include "gateway/DbusMqttClient.h"
#include "gateway/MqttItem.h"
#include "gateway/MqttRpcClientQt.h"
#include "gateway/OrlinGateway.h"
#include "gateway/QtMqttStack.h"
#include "network/SimpleSsdp.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "security/websession/LocalSessionManager.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/StandInLanGateway.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QtTest>

#include <memory>

namespace {

using PortalTest::kWaitMs;
// Four unanswered discovery attempts of 5 s each, with room for a slow machine.
constexpr int kChildDiscoveryMs = 45000;
// Interface ids of the two stacks. Both number their devices from 1, so a device id identifies a
// device only together with its interface id.
constexpr quint8 kLocalId = 0;
constexpr quint8 kPortalId = 1;
// Comes back in the sign-in reply and is later searched for in the captured log, so it has to be a
// text that nothing else would print.
const QByteArray kToken = "test-access-token";

// What the hub would be told.
struct HubRecorder : KxIf::SubscriberAbstract, KxIf::CtrlSubscriberAbstract
{
    // Holds no interface id: a test that fed two stacks into one recorder could not tell their
    // devices with equal numbers apart.
    struct Ctrl
    {
        quint16 device;
        quint32 opcode;
        int progress; // -1 unless "Connecting"
    };
    struct Note
    {
        quint16 device;
        quint16 reg;
        QByteArray payload;
        qint32 result;
    };
    QList<Ctrl> ctrl;
    QList<Note> notes;

    void notify(const KxIf::Message& m) override
    {
        // The bytes are copied because the note outlives the message. A null data pointer gives an
        // empty payload, whatever the length says.
        notes.append({m.deviceId, m.registerId,
                      QByteArray(reinterpret_cast<const char*>(m.data), m.data ? m.length : 0),
                      m.result});
    }
    void notify(const KxIf::CtrlMessage& m) override
    {
        // The first payload byte is read as progress for "Connecting" alone; the -1 of the other
        // opcodes makes story() leave the number out.
        ctrl.append({m.deviceId, m.opcode,
                     m.opcode == KxIf::CtrlMessage::Connecting ? int(m.payload[0]) : -1});
    }
    // "Connecting 20", "Connected", ... of one device, in order.
    QStringList story(quint16 device) const
    {
        // Two entries with opcode Connecting and progress 20, then Connected, read as "Connecting
        // 20", "Connected". Entries of other devices are skipped and the order of arrival is kept.
        QStringList s;
        for (const Ctrl& c : ctrl) {
            if (c.device != device)
                continue;
            QString text = QString::fromLatin1(
                KxIf::CtrlMessage::opcodeString(KxIf::CtrlMessage::Opcode(c.opcode)));
            if (c.progress >= 0)
                text += QLatin1Char(' ') + QString::number(c.progress);
            s.append(text);
        }
        return s;
    }
    QList<Note> notesOf(quint16 device) const
    {
        QList<Note> out;
        for (const Note& n : notes)
            if (n.device == device)
                out.append(n);
        return out;
    }
};

// Stands where the portal's brokers are (port 443): passes the bytes on to
// the test's broker, or plays a broker that refuses every connection with a
// CONNACK return code.
class BrokerFront : public QTcpServer
{
public:
    // Port of the test's broker on loopback; it has to be set before the first relayed connection
    // arrives.
    quint16 target = 0;
    // 0 relays to the broker; another value is sent as the return code of the refusal. It is
    // looked at once per connection, so a change affects later connections only.
    int refuseCode = 0;
    // Counts relayed and refused connections alike, which is how the tests count a client's
    // attempts.
    int connections = 0;
    QString certFile;
    QString keyFile;

protected:
    // Takes the raw descriptor itself, so nothing goes into QTcpServer's queue of pending
    // connections and newConnection has no part in this.
    void incomingConnection(qintptr descriptor) override
    {
        ++connections;
        // The relay does not open the TLS stream: the handshake runs between the client and the
        // real broker, so the client checks the broker's own certificate.
        if (refuseCode == 0) {
            auto* in = new QTcpSocket(this);
            in->setSocketDescriptor(descriptor);
            auto* out = new QTcpSocket(this);
            // The client may send its first bytes before this connection is up; Qt keeps them in
            // the write buffer of the connecting socket.
            out->connectToHost(QHostAddress::LocalHost, target);
            connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
            connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            // A close on either side is passed to the other, so the broker sees a client leave and
            // the client sees a broker drop it. disconnectFromHost() first writes out what is
            // still buffered.
            connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
            connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            return;
        }
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Here the front ends the TLS itself. It shows the broker's certificate, which the client
        // trusts through the test authority; with another one the handshake would fail and no
        // return code could be read.
        socket->setLocalCertificate(certFile);
        QFile key(keyFile);
        key.open(QIODevice::ReadOnly);
        socket->setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        // Copied into the handler, because cleanup() sets refuseCode back to 0 while a socket may
        // still be waiting.
        const char code = char(refuseCode);
        // The client closes after a refusal; closing first could reach it
        // before the refusal is read, as a lost connection.
        connect(socket, &QSslSocket::readyRead, socket, [socket, code] {
            // The first decrypted bytes are taken for the CONNECT packet and dropped; their
            // content does not change the answer.
            socket->readAll();
            // A CONNACK packet: type 0x20, two bytes to follow, no flags, then the code, so code 3
            // goes out as 20 02 00 03. The explicit length 3 keeps the zero byte, at which a plain
            // C string would end.
            socket->write(QByteArray("\x20\x02\x00", 3) + code);
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }
};

// Serves one body per path over plain HTTP and notes what was asked.
class DescriptionServer : public QTcpServer
{
public:
    // A path without an entry is answered with 404, so a test provokes a failed fetch by leaving
    // the path out.
    QHash<QString, QByteArray> bodies;
    // Paths in order of arrival, failed ones included; repeated requests appear repeatedly.
    QStringList asked;

    explicit DescriptionServer(const QHostAddress& address)
    {
        // Port 0 lets the system choose a free port, which url() reads back, so several servers
        // can run side by side.
        listen(address, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // "GET /d.xml HTTP/1.1" split at the spaces has the path at index 1; value()
                    // gives an empty path where a request has no second word.
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    asked.append(path);
                    const QByteArray body = bodies.value(path);
                    // isNull() tells a missing entry from an entry with an empty body, which would
                    // still be a 200. The reason text stays "OK" in both cases; the number carries
                    // the result.
                    socket->write("HTTP/1.1 " + QByteArray(body.isNull() ? "404" : "200") +
                                  " OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Closes once the buffered answer has been written, so a large body arrives
                    // whole before the end of the connection.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://%1:%2%3")
            .arg(serverAddress().toString())
            .arg(serverPort())
            .arg(path);
    }
};

QByteArray descriptionXml(const QByteArray& udn, const QByteArray& name,
                          const QByteArray& extra = {})
{
    // Name, UDN and extra go in as they are, so they must already be valid XML. The portal id and
    // the version v3.10 are fixed, and the register checks in ssdpGatewayRegisters() count on
    // both.
    return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
           "<friendlyName>" +
           name + "</friendlyName><modelName>Gateway</modelName><UDN>" + udn +
           "</UDN><X_QpnPortalId>c0ffee123456</X_QpnPortalId><X_OrlinVersion>v3.10"
           "</X_OrlinVersion>" +
           extra + "</device></root>";
}

QMap<QByteArray, QByteArray> ssdpAnswer(const QString& location, const QByteArray& sender)
{
    // Stands for an answer that the SSDP search has already parsed, with upper-case keys. SENDER
    // is the address it came from, against which the host in LOCATION is checked.
    return {{"SENDER", sender},
            {"LOCATION", location.toUtf8()},
            {"USN", "uuid:com.duraraverodiz-x::upnp:rootdevice"}};
}

// A .xup finder whose table the test writes, as indexing files would.
class TableXupFinder : public XupUpdateFinder
{
public:
    using XupUpdateFinder::replaceTable;
};

// Global because a Qt message handler is a plain function and cannot carry an object along.
QStringList gLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLog.append(message);
}

} // namespace

class TestGatewayStack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after each test function and after each row of a data-driven one.
    void cleanup();
    // Qt Test runs the slots in the order of declaration, so this test comes first although its
    // body stands last.
    void portalGatewayListsChildren();

    void deviceZero_data();
    void deviceZero();
    void deviceIdPool();
    void gatewayServiceItems();
    void mirroredItemsGoOfflineAndBack();
    void description_data();
    void description();
    void ownLocation_data();
    void ownLocation();
    void ssdpGatewayRegisters();
    void hostileAnswersFetchNothing();
    void portalGatewayConnects();
    void unconnectableOpensAtOnce();
    void localGatewayConnectsOverWebSocket();
    void refusedConnection_data();
    void refusedConnection();
    void disconnectSilencesPendingRetry();
    void stackOutlivesAccount();

private:
    std::unique_ptr<QtMqttStack> portalStack();
    OrlinGateway* addInstallation(QtMqttStack& stack, bool online = true);

    // Members are destroyed in reverse order: the recorder and the controller go first, then the
    // front, the broker and the portal, and last the folder that their files lie in.
    QTemporaryDir mHome;
    PortalTest::Portal mPortal;
    MosquittoBroker mBroker;
    BrokerFront mFront;
    std::unique_ptr<PortalTest::Controller> mController;
    // Shared by the stacks of all tests. The stacks are local to their test, so their last
    // "Removed" still reaches the recorder before cleanup() empties it.
    HubRecorder mHub;
};

void TestGatewayStack::initTestCase()
{
    // Settings and the broker's authority file go below a folder of this
    // run: copies of this test running side by side (other checkouts, other
    // build stages) each trust their own broker's authority, and one that
    // read another's would see every connection fail before its broker
    // could answer.
    QVERIFY(mHome.isValid());
    // Has to come before the portal, the broker and the controller are started, so that whatever
    // they store lands in this run's folder. Each variable gets a subfolder of its own name.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (mHome.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    // A failure anywhere in initTestCase() makes Qt Test skip the test functions, so they can take
    // running servers and a signed-in controller for granted.
    QString error = mPortal.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The authority exists once the broker has started and must be known before a client connects.
    PortalEndpoints::testing::setBrokerCaPem(mBroker.pki().caPem());
    // The RPC client takes its host from here and the data client from "mqtt_host" in the
    // installation record. Both say localhost, so both arrive at the front on port 443.
    PortalEndpoints::testing::setMqttRpcHost(QStringLiteral("localhost"));
    mFront.target = mBroker.tlsPort();
    mFront.certFile = mBroker.pki().serverCertFile();
    mFront.keyFile = mBroker.pki().serverKeyFile();
    QVERIFY2(mFront.listen(QHostAddress::LocalHost, 443), qPrintable(mFront.errorString()));

    // Done before the controller is created, so that it finds no account kept by an earlier run.
    QVERIFY(PortalTest::forgetKeychainAccount());
    mController = std::make_unique<PortalTest::Controller>();
    // The replies must be in place before the sign-in below asks for them. The 42 in the paths is
    // the user id passed to createQpnAccessToken(); the body becomes
    // {"token":"test-access-token","idAccessToken":"7"}.
    mPortal.server->setReply(
        "POST", QStringLiteral("/v2/users/42/accesstokens/create"),
        FakePortal::json(R"({"token":")" + kToken + R"(","idAccessToken":"7"})"));
    // An empty installation list: the stacks are fed by the test.
    mPortal.server->setReply("GET", QStringLiteral("/v2/users/42/connect-installations"),
                             FakePortal::json(R"({"success":true,"records":[]})"));
    QSignalSpy status(mController.get(), &MqttController::qpnSignInStatusChanged);
    // The user name is the one that the broker's password list holds, because the stacks later log
    // in to MQTT with this account.
    mController->createQpnAccessToken(QStringLiteral("42"), QLatin1String(MosquittoBroker::kUser),
                                      QStringLiteral("login"), mController->startSignIn());
    // The sign-in runs over HTTP and finishes in the event loop, so the result has to be waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(mController->isSignedIntoQpn(), kWaitMs);
    QCOMPARE(mController->getAccessToken(), QString::fromLatin1(kToken));
}

void TestGatewayStack::cleanup()
{
    // Without this reset a count or story would include the previous row, and a refusing front
    // would fail the next test's connections.
    mHub = HubRecorder();
    mFront.refuseCode = 0;
    mFront.connections = 0;
}

std::unique_ptr<QtMqttStack> TestGatewayStack::portalStack()
{
    auto stack = std::make_unique<QtMqttStack>(kPortalId, QtMqttStack::StackType::Qpn, nullptr,
                                               nullptr, nullptr, mController.get());
    // Both are set before an installation is added; otherwise the recorder would miss the "Added"
    // of the gateway.
    stack->setSubscriber(&mHub);
    stack->setCtrlSubscriber(&mHub);
    return stack;
}

// The stack owns the returned session: the pointer ends with the stack or at its next startScan().
// It is null when nothing was registered under the identifier.
OrlinGateway* TestGatewayStack::addInstallation(QtMqttStack& stack, bool online)
{
    // Shaped like a record of the portal's installation list. The online flag decides whether the
    // gateway can be connected; the identifier doubles as the MQTT identity that the simulated
    // gateway uses.
    const QJsonObject installation{{"identifier", "c0ffee000001"},
                                   {"name", "Cabin"},
                                   {"idSite", 77},
                                   {"type", "c002"},
                                   {"has_mqtt", 1},
                                   {"online", online},
                                   {"mqtt_host", "localhost"},
                                   {"is_admin", true},
                                   {"favorite", false}};
    // The stack listens to this signal in the same thread, so the session exists when emit returns
    // and the next line can look it up. Each living stack on this controller would react.
    emit mController->requestAddQpnOrlin(installation);
    return stack.gatewayByIdentifier(QStringLiteral("c0ffee000001"));
}

void TestGatewayStack::deviceZero_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<quint16>("reg");
    // Size of the read buffer. The length of the expected bytes is also the count that read() has
    // to return.
    QTest::addColumn<int>("room");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint32>("setResult");
    const int local = int(QtMqttStack::StackType::Local);
    const int portal = int(QtMqttStack::StackType::Qpn);
    // Four bytes of room cut "mqtt_local" to "mqtt", without a closing zero.
    QTest::newRow("name, short buffer")
        << local << quint16(0x010C) << 4 << QByteArray("mqtt") << qint32(KxIf::Message::ReadOnly);
    // "mqtt_local" has ten characters; the length 11 takes in the zero that ends the literal. The
    // portal's name has eight characters and so nine bytes.
    QTest::newRow("name with its zero")
        << local << quint16(0x010C) << 20 << QByteArray("mqtt_local", 11)
        << qint32(KxIf::Message::ReadOnly);
    QTest::newRow("portal name") << portal << quint16(0x010C) << 20 << QByteArray("mqtt_qpn", 9)
                                 << qint32(KxIf::Message::ReadOnly);
    // The product number sits in the second and third byte, low byte first: 03 FE is 0xFE03.
    QTest::newRow("product id") << local << quint16(0x0100) << 8 << QByteArray::fromHex("0003FEFE")
                                << qint32(KxIf::Message::ReadOnly);
    // Expected empty, so read() returns 0. A write is then answered with UnknownRegister and not
    // with ReadOnly, which is kept for registers that exist.
    QTest::newRow("other register")
        << portal << quint16(0x0102) << 8 << QByteArray() << qint32(KxIf::Message::UnknownRegister);
}

void TestGatewayStack::deviceZero()
{
    QFETCH(int, type);
    QFETCH(quint16, reg);
    QFETCH(int, room);
    QFETCH(QByteArray, expected);
    QFETCH(qint32, setResult);
    QtMqttStack stack(type == 0 ? kLocalId : kPortalId, QtMqttStack::StackType(type), nullptr,
                      nullptr, nullptr, mController.get());
    stack.setSubscriber(&mHub);
    stack.setCtrlSubscriber(&mHub);

    // Larger than the biggest room in the table and filled with zeros, so the comparison below
    // reads defined bytes even if too few were written.
    quint8 buffer[32] = {};
    KxIf::Message read;
    read.registerId = reg;
    read.data = buffer;
    read.length = quint16(room);
    QCOMPARE(stack.read(read), int(expected.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), int(expected.size())), expected);

    KxIf::Message request;
    request.interfaceId = stack.interfaceId();
    request.registerId = reg;
    request.context = 99;
    // The return value says that the request was taken on, not that it succeeded: it is true for
    // the unknown register too, and the outcome is in the note.
    QVERIFY(stack.publishRequest(request));
    QCOMPARE(mHub.notes.size(), 1);
    QCOMPARE(mHub.notes.last().result, expected.isEmpty() ? qint32(KxIf::Message::UnknownRegister)
                                                          : qint32(KxIf::Message::Ok));
    if (!expected.isEmpty())
        QVERIFY(expected.startsWith(mHub.notes.last().payload.left(room)));

    const quint8 value = 1;
    request.data = &value;
    request.length = 1;
    // A write is answered by a note with a result and no data, whether it was refused as read-only
    // or as unknown.
    QVERIFY(stack.setRequest(request));
    QCOMPARE(mHub.notes.last().result, setResult);
    QVERIFY(mHub.notes.last().payload.isEmpty());

    // Nobody serves device 5.
    request.deviceId = 5;
    // The two calls differ for a missing device: a write returns false and a read request true,
    // yet both leave a NoDevice note.
    QVERIFY(!stack.setRequest(request));
    QCOMPARE(mHub.notes.last().result, qint32(KxIf::Message::NoDevice));
    QVERIFY(stack.publishRequest(request));
    QCOMPARE(mHub.notes.last().result, qint32(KxIf::Message::NoDevice));
}

void TestGatewayStack::deviceIdPool()
{
    auto stack = portalStack();
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    // Id 0 is the stack's own device, so the first gateway gets 1.
    QCOMPARE(gateway->getDeviceId(), quint16(1));
    // 0xFFFF asks for any id, and the lowest free one is given: 2, then 3, then 2 again once it
    // was released. The gateway serves merely as an owner for these ids.
    QCOMPARE(stack->registerDevice(gateway, 0xFFFF), quint16(2));
    QCOMPARE(stack->registerDevice(gateway, 0xFFFF), quint16(3));
    stack->unregisterDeviceId(2);
    QCOMPARE(stack->registerDevice(gateway, 0xFFFF), quint16(2));
    // A wished id is granted while it is free. The second wish for 9 falls back to the lowest free
    // id, which is 4, as 1, 2, 3 and 9 are taken.
    QCOMPARE(stack->registerDevice(gateway, 9), quint16(9));
    QCOMPARE(stack->registerDevice(gateway, 9), quint16(4));

    // The same installation again keeps the first session.
    addInstallation(*stack);
    // The duplicate may exist for a moment before it is deleted, so the count is waited for, while
    // the identifier leads to the first session.
    QTRY_COMPARE_WITH_TIMEOUT(stack->sessions().size(), 1, kWaitMs);
    QCOMPARE(stack->gatewayByIdentifier(QStringLiteral("c0ffee000001")), gateway);

    // A rescan while signed in rebuilds from nothing: the session goes with
    // "Removed" and its id is free again.
    stack->startScan();
    // The pointer held in gateway must not be used from here on; the session behind it was given
    // up by the scan.
    QVERIFY(stack->sessions().isEmpty());
    QCOMPARE(mHub.story(1).last(), QStringLiteral("Removed"));
    QCOMPARE(addInstallation(*stack)->getDeviceId(), quint16(1));
}

void TestGatewayStack::gatewayServiceItems()
{
    auto stack = portalStack();
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    // The item tree is one for the whole program and outlives the stack, so each test needs
    // service names of its own.
    KxQItem* service = KxQItems::getRoot()->itemGetOrCreate(
        QStringLiteral("com.duraraverodiz.gateway.test_1"), false, false);
    QVERIFY(service);
    // Another interface's root item is not this stack's business.
    stack->deviceRootItemSet({kLocalId, gateway->getDeviceId()}, service);
    QCOMPARE(gateway->getRootItem(), nullptr);
    // Both the interface id and the device id have to match before the session takes the item as
    // its root.
    stack->deviceRootItemSet({kPortalId, gateway->getDeviceId()}, service);
    QCOMPARE(gateway->getRootItem(), service);

    // The account now finds the session by the service's uid.
    QVERIFY(mController->isQpnDevice(service->uniqueId()));
    // The record holds idSite as the number 77; the registry hands it out as text.
    QCOMPARE(mController->getInstallationId(service->uniqueId()), QStringLiteral("77"));
    KxQItem* favourite = service->itemGet(QStringLiteral("IsFavorite"));
    QVERIFY(favourite);
    QCOMPARE(favourite->getLocalValue(), QVariant(false));
    // The signal carries a site id and reaches each session: 78 is not this installation and
    // leaves the item alone, 77 changes it.
    emit mController->isFavoriteChanged(QStringLiteral("78"), true);
    QCOMPARE(favourite->getLocalValue(), QVariant(false));
    emit mController->isFavoriteChanged(QStringLiteral("77"), true);
    QCOMPARE(favourite->getLocalValue(), QVariant(true));

    // The list of child services holds each uid once.
    for (const char* uid : {"svc.a", "svc.b", "svc.a"})
        stack->addChildService(gateway, QString::fromLatin1(uid));
    KxQItem* list = service->itemGet(QStringLiteral("Interfaces/ChildServices"));
    QVERIFY(list);
    // Order of first appearance; the repeated "svc.a" adds nothing.
    QCOMPARE(list->getLocalValue().toString(), QStringLiteral("svc.a,svc.b"));
    stack->removeChildService(gateway, QStringLiteral("svc.a"));
    // Removing a uid that is not in the list changes nothing.
    stack->removeChildService(gateway, QStringLiteral("svc.z"));
    QCOMPARE(list->getLocalValue().toString(), QStringLiteral("svc.b"));

    // Progress and connection state of a mirrored service.
    stack->setConnectProgress(service, 60);
    QCOMPARE(service->itemGet(QStringLiteral("ConnectionProgress"))->getLocalValue(), QVariant(60));
    // "Connected" and "Disconnected" are two separate items that have to move in opposite
    // directions; the test reads one after each call.
    stack->setDisconnected(service);
    QCOMPARE(service->itemGet(QStringLiteral("Connected"))->getLocalValue(), QVariant(false));
    stack->setConnected(service);
    QCOMPARE(service->itemGet(QStringLiteral("Disconnected"))->getLocalValue(), QVariant(false));
    // The gateway's own service is the item service's: a disconnect must not
    // wipe its list of child services, which nothing would fill again.
    QCOMPARE(list->getLocalValue().toString(), QStringLiteral("svc.b"));
    // The text alone would not show everything: the state must not have gone to Offline or
    // Requested either.
    QCOMPARE(list->state(), KxQItem::Synchronized);
}

void TestGatewayStack::mirroredItemsGoOfflineAndBack()
{
    auto stack = portalStack();
    // A mirrored service whose session is gone: reads are only logged.
    auto* producer = new MqttItemProducer(
        KxQItems::getRoot(), QStringLiteral("com.duraraverodiz.kxbus.test_dbus_9"), nullptr, 9);
    KxQItem* service = producer->services();
    QVERIFY(service);
    // This item and the next are written by the session itself, unlike the voltage, which stands
    // for a value received from the gateway.
    KxQItem* productId = service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA057);
    KxQItem* connectable = service->itemGetOrCreateAndProduce(QStringLiteral("Connectable"), true);
    KxQItem* voltage = service->itemGetOrCreate(QStringLiteral("Dc/0/Voltage"), true, false);
    QVERIFY(productId && connectable && voltage);
    // Gives the item a valid value, so that the disconnect has something to take away.
    voltage->produceValue(12.5, KxQItem::Synchronized);

    stack->setDisconnected(service);
    // A received value is emptied as well as marked, so a stale 12.5 cannot be taken for a current
    // one.
    QCOMPARE(voltage->state(), KxQItem::Offline);
    QVERIFY(!voltage->getLocalValue().isValid());
    // What the session writes itself is not the gateway's to lose.
    QCOMPARE(productId->getLocalValue(), QVariant(0xA057));
    QCOMPARE(connectable->getLocalValue(), QVariant(true));
    QVERIFY(productId->state() != KxQItem::Offline);
    // "Dc" is a mere parent on the path to the voltage and holds no value, so the walk through the
    // tree leaves it as it is.
    QVERIFY(service->itemGet(QStringLiteral("Dc"))->state() != KxQItem::Offline);

    stack->setConnected(service);
    // Reconnecting asks for the received values again. There is no session to answer here, so the
    // item stays at Requested.
    QCOMPARE(voltage->state(), KxQItem::Requested);
    QCOMPARE(productId->getLocalValue(), QVariant(0xA057));
}

void TestGatewayStack::description_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<quint16>("httpsPort");
    QTest::addColumn<bool>("wss");

    // The same address as in the UDN; a gateway's name may carry it in brackets, with or without
    // colons.
    const QByteArray mac = "(AA:BB:CC:0D:0E:0F)";
    // C002 is read as hexadecimal and the blanks around 8443 are ignored. Only the bracketed
    // address is cut from the name, so the blank before it remains.
    QTest::newRow("model number, MAC dropped from the name")
        << QByteArray("<modelNumber>C002</modelNumber><X_MqttWssOnLan>1</X_MqttWssOnLan>"
                      "<X_HttpsPort> 8443 </X_HttpsPort>")
        << "Box " + mac << QStringLiteral("Box ") << quint16(0xC002) << quint16(8443) << true;
    // "1.0" is no product number, so the name decides and leads to 0xC006. Port 0 cannot be
    // connected to and gives way to the default 443.
    QTest::newRow("1.0 leaves the product to the name")
        << QByteArray("<modelNumber>1.0</modelNumber><X_HttpsPort>0</X_HttpsPort>")
        << QByteArray("Orlin NQ and Yarro NQ") << QStringLiteral("Orlin NQ and Yarro NQ")
        << quint16(0xC006) << quint16(443) << false;
    // 70000 does not fit into 16 bits, where it would wrap to 4464, so 443 is taken. Plain MQTT on
    // the LAN does not count as secure websocket, and the address is cut from the name without
    // colons too.
    QTest::newRow("ports out of range")
        << QByteArray("<X_HttpsPort>70000</X_HttpsPort><X_MqttWssOnLan>0</X_MqttWssOnLan>"
                      "<X_MqttOnLan>1</X_MqttOnLan>")
        << QByteArray("Fendra (aabbcc0d0e0f)") << QStringLiteral("Fendra ") << quint16(0xC001)
        << quint16(443) << false;
    // Neither "zz" nor the name leads to a product, so the id stays 0 and the gateway still
    // registers. A port that is not a number falls back to 443.
    QTest::newRow("word port, unknown name")
        << QByteArray("<X_HttpsPort>secure</X_HttpsPort><modelNumber>zz</modelNumber>")
        << QByteArray("Shed") << QStringLiteral("Shed") << quint16(0x0000) << quint16(443) << false;
}

void TestGatewayStack::description()
{
    QFETCH(QByteArray, extra);
    QFETCH(QByteArray, name);
    QFETCH(QString, expectedName);
    QFETCH(quint16, productId);
    QFETCH(quint16, httpsPort);
    QFETCH(bool, wss);

    // The pure parsing comes first, without network or session. The identifier is the address from
    // the UDN in lower case without colons: AA:BB:CC:0D:0E:0F becomes aabbcc0d0e0f.
    const OrlinGateway::Description d = OrlinGateway::parseLocationXml(
        QString::fromUtf8(descriptionXml("uuid:gw-AA:BB:CC:0D:0E:0F", name, extra)));
    QCOMPARE(d.identifier, QStringLiteral("aabbcc0d0e0f"));
    QCOMPARE(d.httpsPort, httpsPort);
    QCOMPARE(d.mqttWssOnLan, wss);
    QCOMPARE(d.portalId, QStringLiteral("c0ffee123456"));

    // Through a real session: the name loses the MAC and the product id is
    // settled, then the gateway registers.
    QtMqttStack stack(kLocalId, QtMqttStack::StackType::Local, nullptr, nullptr, nullptr,
                      mController.get());
    stack.setSubscriber(&mHub);
    stack.setCtrlSubscriber(&mHub);
    DescriptionServer server{QHostAddress(QHostAddress::LocalHost)};
    server.bodies.insert(QStringLiteral("/d.xml"),
                         descriptionXml("uuid:gw-AA:BB:CC:0D:0E:0F", name, extra));
    // Starts a fetch over HTTP and returns; the gateway appears under its identifier once the
    // description has been read.
    stack.ssdpDeviceDiscovered(ssdpAnswer(server.url(QStringLiteral("/d.xml")), "127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(stack.gatewayByIdentifier(QStringLiteral("aabbcc0d0e0f")), kWaitMs);
    OrlinGateway* gateway = stack.gatewayByIdentifier(QStringLiteral("aabbcc0d0e0f"));
    QCOMPARE(gateway->getGatewayName(), expectedName);
    QCOMPARE(gateway->productId(), productId);
    QCOMPARE(LocalSessionManager::instance()->httpsPort(QStringLiteral("127.0.0.1")),
             int(httpsPort));
    // A gateway on the local network is connectable just when it announces the secure websocket.
    QCOMPARE(gateway->isConnectable(), wss);
}

void TestGatewayStack::ownLocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("own");
    // The port is free to choose: scheme and host are what counts.
    QTest::newRow("http") << QStringLiteral("http://192.0.2.5:8080/d.xml") << true;
    // QUrl turns the scheme into lower case, so capitals make no difference.
    QTest::newRow("https") << QStringLiteral("HTTPS://192.0.2.5/d.xml") << true;
    QTest::newRow("other host") << QStringLiteral("http://192.0.2.6/d.xml") << false;
    // A name is refused without being resolved, since what it leads to could differ from the
    // sender.
    QTest::newRow("host name") << QStringLiteral("http://gateway.local/d.xml") << false;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://192.0.2.5/d.xml") << false;
    QTest::newRow("credentials to another host")
        << QStringLiteral("http://192.0.2.5@192.0.2.6/d.xml") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestGatewayStack::ownLocation()
{
    QFETCH(QString, location);
    QFETCH(bool, own);
    // The address stands for the sender of the answer and is the same for each row.
    QCOMPARE(OrlinGateway::isOwnLocation(QUrl(location, QUrl::TolerantMode),
                                         QHostAddress(QStringLiteral("192.0.2.5"))),
             own);
}

void TestGatewayStack::ssdpGatewayRegisters()
{
    DescriptionServer server{QHostAddress(QHostAddress::LocalHost)};
    server.bodies.insert(
        QStringLiteral("/a.xml"),
        descriptionXml("uuid:gw-AA:BB:CC:00:00:01", "Attic", "<modelNumber>C002</modelNumber>"));
    // Same UDN as under /a.xml, so two locations describe one gateway.
    server.bodies.insert(
        QStringLiteral("/b.xml"),
        descriptionXml("uuid:gw-AA:BB:CC:00:00:01", "Attic", "<modelNumber>C002</modelNumber>"));

    QtMqttStack stack(kLocalId, QtMqttStack::StackType::Local, nullptr, nullptr, nullptr,
                      mController.get());
    stack.setSubscriber(&mHub);
    stack.setCtrlSubscriber(&mHub);

    // The gateway answers each search datagram, twice under a second
    // location of its own.
    QUdpSocket responder;
    // Sharing the address lets this socket and those of the stack use the SSDP port side by side.
    QVERIFY(responder.bind(QHostAddress(QHostAddress::AnyIPv4), SimpleSsdp::SSDP_PORT,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(responder.joinMulticastGroup(QHostAddress(QStringLiteral("239.255.255.250"))));
    int searches = 0;
    // Captures locals by reference; the responder is a local too, so the connection ends before
    // they could be used after the test.
    connect(&responder, &QUdpSocket::readyRead, this, [&] {
        while (responder.hasPendingDatagrams()) {
            const QNetworkDatagram search = responder.receiveDatagram();
            // The first two searches are answered with /a.xml and the later ones with /b.xml, so
            // each location is announced twice.
            const QString path =
                ++searches <= 2 ? QStringLiteral("/a.xml") : QStringLiteral("/b.xml");
            // The Sender header names an address that nobody here has. The session has to use the
            // source of the datagram instead, as the host address check below shows.
            responder.writeDatagram("HTTP/1.1 200 OK\r\nLOCATION: " + server.url(path).toUtf8() +
                                        "\r\nUSN: uuid:com.duraraverodiz-gw::upnp:rootdevice\r\n"
                                        "Sender: 192.0.2.99\r\n\r\n",
                                    search.senderAddress(), quint16(search.senderPort()));
        }
    });
    stack.startScan();
    // One scan sends four datagrams; the exact count also makes sure that /b.xml was announced.
    QTRY_COMPARE_WITH_TIMEOUT(searches, 4, kWaitMs);
    // One session per location; the second registers as a duplicate and goes.
    QTRY_COMPARE_WITH_TIMEOUT(server.asked.size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(stack.sessions().size(), 1, kWaitMs);
    OrlinGateway* gateway = stack.gatewayByIdentifier(QStringLiteral("aabbcc000001"));
    QVERIFY(gateway);
    QCOMPARE(gateway->getHostAddress(), QHostAddress(QHostAddress::LocalHost));
    const quint16 id = gateway->getDeviceId();
    QCOMPARE(id, quint16(1));
    // A single "Added": the duplicate session left no trace under this id.
    QCOMPARE(mHub.story(id), QStringList{QStringLiteral("Added")});
    const QList<HubRecorder::Note> notes = mHub.notesOf(id);
    // On registering, the gateway publishes these three registers unasked, in this order: product
    // id, identity and name.
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.at(0).reg, quint16(0x0100));
    // Product 0xC002 with its low byte first, between a leading 00 and a closing FE.
    QCOMPARE(notes.at(0).payload, QByteArray::fromHex("0002C0FE"));
    QCOMPARE(notes.at(1).reg, quint16(0x010D));
    QCOMPARE(notes.at(1).payload, QByteArray("QPN c0ffee123456"));
    QCOMPARE(notes.at(2).reg, quint16(0x010C));
    QCOMPARE(notes.at(2).payload, QByteArray("Attic"));

    // The gateway's own registers, answered from its description.
    KxIf::Message request;
    request.interfaceId = kLocalId;
    request.deviceId = id;
    for (const quint16 reg : {quint16(0x0102), quint16(0xEC0F), quint16(0xEC0E)}) {
        request.registerId = reg;
        QVERIFY(stack.publishRequest(request));
    }
    // The three answers arrive in the order of the requests, so they are counted from the end.
    // Version v3.10 is 0x000310, low byte first behind a zero byte: 00 10 03 00.
    QCOMPARE(mHub.notes.at(mHub.notes.size() - 3).payload, QByteArray::fromHex("00100300"));
    QCOMPARE(mHub.notes.at(mHub.notes.size() - 2).payload, QByteArray::fromHex("7F000001"));
    QCOMPARE(mHub.notes.last().payload, QByteArray("c0ffee123456"));

    // Without a websocket announced there is no broker to connect to.
    QVERIFY(!gateway->isConnectable());
    const quint8 on = 1;
    request.registerId = QtMqttStack::kConnectRegister;
    request.data = &on;
    request.length = 1;
    QVERIFY(stack.setRequest(request));
    // Connecting still succeeds for the hub: progress jumps to 100 and no client is started.
    QCOMPARE(mHub.story(id), (QStringList{QStringLiteral("Added"), QStringLiteral("Connecting 100"),
                                          QStringLiteral("Connected")}));
    // The data pointer is still set, but no byte may be read from it. The request counts as
    // handled and the note carries the error.
    request.length = 0;
    QVERIFY(stack.setRequest(request));
    QCOMPARE(mHub.notes.last().result, qint32(KxIf::Message::BadParameter));
}

void TestGatewayStack::hostileAnswersFetchNothing()
{
    // A server on another loopback address stands for a host that is not
    // the one answering.
    DescriptionServer elsewhere{QHostAddress(QStringLiteral("127.0.0.2"))};
    // If this server could not listen, its empty list of requests at the end would prove nothing.
    QVERIFY(elsewhere.isListening());
    DescriptionServer own{QHostAddress(QHostAddress::LocalHost)};
    // The 100 KiB name makes the description larger than a session accepts: it is requested but
    // must not register.
    own.bodies.insert(QStringLiteral("/huge.xml"),
                      descriptionXml("uuid:gw-AA:BB:CC:00:00:02", QByteArray(100 * 1024, 'x')));
    own.bodies.insert(QStringLiteral("/ok.xml"), descriptionXml("uuid:gw-AA:BB:CC:00:00:03", "Ok"));

    QtMqttStack stack(kLocalId, QtMqttStack::StackType::Local, nullptr, nullptr, nullptr,
                      mController.get());
    stack.setSubscriber(&mHub);
    stack.setCtrlSubscriber(&mHub);
    stack.ssdpDeviceDiscovered(ssdpAnswer(elsewhere.url(QStringLiteral("/x.xml")), "127.0.0.1"));
    stack.ssdpDeviceDiscovered(ssdpAnswer(
        QStringLiteral("file://") + QDir::tempPath() + QStringLiteral("/d.xml"), "127.0.0.1"));
    QMap<QByteArray, QByteArray> otherMaker =
        ssdpAnswer(own.url(QStringLiteral("/ok.xml")), "127.0.0.1");
    // Replaces the USN of an otherwise valid answer, so the maker is the one reason left to ignore
    // it.
    otherMaker.insert("USN", "uuid:someone-else::upnp:rootdevice");
    stack.ssdpDeviceDiscovered(otherMaker);
    stack.ssdpDeviceDiscovered(ssdpAnswer(own.url(QStringLiteral("/huge.xml")), "127.0.0.1"));
    stack.ssdpDeviceDiscovered(ssdpAnswer(own.url(QStringLiteral("/404.xml")), "127.0.0.1"));
    // The last answer registers: everything before it has been dealt with.
    stack.ssdpDeviceDiscovered(ssdpAnswer(own.url(QStringLiteral("/ok.xml")), "127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(stack.gatewayByIdentifier(QStringLiteral("aabbcc000003")), kWaitMs);
    // Three requests: /huge.xml, /404.xml and /ok.xml. A fetch for the other maker's answer would
    // have made /ok.xml appear twice.
    QTRY_COMPARE_WITH_TIMEOUT(own.asked.size(), 3, kWaitMs);
    // Evaluated again at each poll: it waits until no session without an identifier holds a device
    // id, 0xFFFF meaning that none was assigned.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (OrlinGateway* s : stack.sessions())
                if (s->getIdentifier().isEmpty() && s->getDeviceId() != 0xFFFF)
                    return false;
            return true;
        }(),
        kWaitMs);
    QVERIFY(elsewhere.asked.isEmpty());
    QVERIFY(!stack.gatewayByIdentifier(QStringLiteral("aabbcc000002")));
    // Only the valid gateway took an id from the pool, so the next one has no owner.
    QCOMPARE(stack.owner(2), nullptr);
}

void TestGatewayStack::portalGatewayConnects()
{
    gLog.clear();
    // Turns on the debug output of the program's own categories, so that the search for the token
    // covers the most talkative log.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);

    auto stack = portalStack();
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    const quint16 id = gateway->getDeviceId();
    // Both spies exist before the connection starts, so an early error is counted.
    QSignalSpy rpcErrors(mController.get(), &MqttController::mqttRpcBrokerError);
    QSignalSpy dataErrors(mController.get(), &MqttController::dbusMqttBrokerError);

    stack->connectToDevice(id);
    // The session counts as connected before the hub hears "Connected", which waits for the
    // children; hence the two separate waits.
    QTRY_VERIFY_WITH_TIMEOUT(gateway->isConnected(), kWaitMs);
    // Connected once the children are known: a broker without a gateway
    // behind it answers no discovery, which is given up after four tries.
    QTRY_COMPARE_WITH_TIMEOUT(
        mHub.story(id),
        (QStringList{QStringLiteral("Added"), QStringLiteral("Connecting 20"),
                     QStringLiteral("Connecting 40"), QStringLiteral("Connecting 100"),
                     QStringLiteral("Connected")}),
        kChildDiscoveryMs);
    QVERIFY(gateway->getRpcClient());
    QVERIFY(gateway->getDataClient());
    QCOMPARE(gateway->getRpcClient()->state(), MqttConnection::Connected);
    QCOMPARE(gateway->getDataClient()->state(), MqttConnection::Connected);
    // One connection for the RPC client and one for the data client, with no retry in between.
    QCOMPARE(mFront.connections, 2);
    QVERIFY(!mController->isBusy());
    QVERIFY(rpcErrors.isEmpty() && dataErrors.isEmpty());

    // Disconnect: both clients go, the device says so.
    QPointer<MqttRpcClientQt> rpc = gateway->getRpcClient();
    QPointer<DbusMqttClient> data = gateway->getDataClient();
    // Zero in the connect register disconnects and 1 connects, as an alternative to the direct
    // calls.
    const quint8 off = 0;
    KxIf::Message request;
    request.interfaceId = kPortalId;
    request.deviceId = id;
    request.registerId = QtMqttStack::kConnectRegister;
    request.data = &off;
    request.length = 1;
    QVERIFY(stack->setRequest(request));
    // The hub is told within the request, without a turn of the event loop.
    QCOMPARE(mHub.story(id).last(), QStringLiteral("Disconnected"));
    QVERIFY(gateway->isDisconnected());
    QVERIFY(!gateway->getRpcClient() && !gateway->getDataClient());
    QTRY_VERIFY_WITH_TIMEOUT(!rpc && !data, kWaitMs);

    // Put back before the checks, so that nothing is appended to gLog while the loop walks through
    // it.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // With an empty log the loop below would pass without having looked at anything.
    QVERIFY(!gLog.isEmpty());
    for (const QString& line : std::as_const(gLog))
        QVERIFY2(!line.contains(QString::fromLatin1(kToken)), qPrintable(line));
}

void TestGatewayStack::unconnectableOpensAtOnce()
{
    auto stack = portalStack();
    // Offline at the portal is enough to make the installation unconnectable, even with MQTT
    // switched on.
    OrlinGateway* gateway = addInstallation(*stack, false);
    QVERIFY(gateway);
    stack->connectToDevice(gateway->getDeviceId());
    QCOMPARE(mHub.story(gateway->getDeviceId()),
             (QStringList{QStringLiteral("Added"), QStringLiteral("Connecting 100"),
                          QStringLiteral("Connected")}));
    QVERIFY(!gateway->getRpcClient());
    // No broker was contacted; the count is reliable because cleanup() set it to 0 before.
    QCOMPARE(mFront.connections, 0);
}

// The whole road of a gateway on the local network that wants its password,
// against a stand-in with a certificate of its own making, through the
// program's own session manager: first contact asks to confirm the
// certificate before anything is sent; a cancelled password ends the
// attempt; a wrong one is asked for again; the right one opens MQTT over the
// secure websocket, trusting that certificate alone. Another certificate
// later is refused until it is confirmed.
void TestGatewayStack::localGatewayConnectsOverWebSocket()
{
    QTemporaryDir dir;
    QString error;
    // Two unrelated certificates: the gateway starts with the first and changes to the second
    // later.
    const QSslConfiguration own = TestPki::selfSigned(dir.path(), QStringLiteral("gw-own"), &error);
    QVERIFY2(!own.isNull(), qPrintable(error));
    const QSslConfiguration other =
        TestPki::selfSigned(dir.path(), QStringLiteral("gw-other"), &error);
    QVERIFY2(!other.isNull(), qPrintable(error));
    // These characters have a meaning in form data, so the log-in fails unless they are escaped on
    // the way.
    const QByteArray password = "p&ss w=rd";
    StandInLanGateway web(own, mBroker.tcpPort(), password);
    QVERIFY(web.listen());

    // The identifier that the UDN of /w.xml leads to. Pin and cookie are stored under it, and both
    // are removed here so that this is a true first contact.
    const QString id = QStringLiteral("aabbcc000005");
    QSettings(QStringLiteral("DuraravErodiz"), QStringLiteral("TamseloConnect"))
        .remove(QLatin1String(LocalSessionManager::kPinGroup) + QLatin1Char('/') + id);
    QVERIFY(
        PortalTest::forgetKeychainKey(QLatin1String(LocalSessionManager::kCookieKeyPrefix) + id));
    DescriptionServer server{QHostAddress(QHostAddress::LocalHost)};
    server.bodies.insert(QStringLiteral("/w.xml"),
                         descriptionXml("uuid:gw-AA:BB:CC:00:00:05", "Barn",
                                        "<X_MqttWssOnLan>1</X_MqttWssOnLan><X_HttpsPort>" +
                                            QByteArray::number(web.port()) + "</X_HttpsPort>"));
    QtMqttStack stack(kLocalId, QtMqttStack::StackType::Local, nullptr, nullptr, nullptr,
                      mController.get());
    stack.setSubscriber(&mHub);
    stack.setCtrlSubscriber(&mHub);
    stack.ssdpDeviceDiscovered(ssdpAnswer(server.url(QStringLiteral("/w.xml")), "127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(stack.gatewayByIdentifier(id), kWaitMs);
    OrlinGateway* gateway = stack.gatewayByIdentifier(id);
    QVERIFY(gateway->isConnectable());

    // Shared by the whole program; the spies count from here and so leave out what earlier tests
    // did.
    LocalSessionManager* sessions = LocalSessionManager::instance();
    QSignalSpy confirm(sessions, &LocalSessionManager::confirmCertificate);
    QSignalSpy asked(sessions, &LocalSessionManager::requestPassword);
    QSignalSpy refused(sessions, &LocalSessionManager::passwordRefused);
    QSignalSpy failed(sessions, &LocalSessionManager::accessError);

    // First contact: the user sees the fingerprint before anything is sent.
    stack.connectToDevice(gateway->getDeviceId());
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 1, kWaitMs);
    QCOMPARE(confirm.at(0).at(0).toString(), id);
    QCOMPARE(confirm.at(0).at(1).toString(), QStringLiteral("127.0.0.1"));
    // The pin is kept as the SHA-256 of the certificate in hex digits, while the signal carries
    // the same digest in its display form.
    const QString ownDigest =
        QString::fromLatin1(own.localCertificate().digest(QCryptographicHash::Sha256).toHex());
    QCOMPARE(confirm.at(0).at(2).toString(), LocalSessionManager::displayFingerprint(ownDigest));
    // The last argument tells a changed certificate from a first contact: false here, true further
    // down.
    QCOMPARE(confirm.at(0).at(3).toBool(), false);
    QVERIFY(web.received().isEmpty());
    sessions->acceptCertificate();
    // The pin is stored by the acceptance itself, before any log-in has taken place.
    QCOMPARE(sessions->pinnedCertificate(id), ownDigest);
    // Not logged in yet: the console finds no pin for the address.
    QVERIFY(sessions->pinnedCertificateOfHost(QStringLiteral("127.0.0.1")).isEmpty());

    // The gateway asks for its password; giving up ends the attempt.
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kWaitMs);
    // One request went out after the acceptance, without a cookie, and its answer led to the
    // password question.
    QCOMPARE(web.received().size(), 1);
    QVERIFY(web.received().at(0).cookie.isEmpty());
    sessions->cancelPassword();
    QCOMPARE(failed.size(), 1);
    QVERIFY(!gateway->getDataClient());
    // The hub hears "Connected" although the attempt failed: this ends the connecting state in the
    // device list, while the missing client shows the truth.
    QCOMPARE(mHub.story(gateway->getDeviceId()).last(), QStringLiteral("Connected"));

    // Again, without a second confirmation: a wrong password is refused and
    // asked for again, the right one connects.
    stack.disconnectFromDevice(gateway->getDeviceId());
    stack.connectToDevice(gateway->getDeviceId());
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, kWaitMs);
    sessions->postPassword(QStringLiteral("wrong"));
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 3, kWaitMs);
    QVERIFY(!gateway->getDataClient());
    sessions->postPassword(QString::fromUtf8(password));
    QTRY_VERIFY_WITH_TIMEOUT(gateway->getDataClient(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gateway->isConnected(), kWaitMs);
    // The first four entries are "Added" and the cancelled attempt. The list has no step at 40, as
    // one client serves both data and RPC here.
    QTRY_COMPARE_WITH_TIMEOUT(
        mHub.story(gateway->getDeviceId()).mid(4),
        (QStringList{QStringLiteral("Disconnected"), QStringLiteral("Connecting 20"),
                     QStringLiteral("Connecting 100"), QStringLiteral("Connected")}),
        kChildDiscoveryMs);
    // The certificate was confirmed once and no failure came on top: a wrong password asks again
    // and is no access error.
    QCOMPARE(confirm.size(), 1);
    QCOMPARE(failed.size(), 1);
    QVERIFY(gateway->getDataClient()->isRpcEnabled());
    QCOMPARE(web.admittedWebSockets(), 1);
    const StandInLanGateway::Received handshake = web.received().last();
    QCOMPARE(handshake.method, QByteArray("WEBSOCKET"));
    // The semicolon shows that the session cookie is complete and that more cookies follow it.
    QVERIFY2(handshake.cookie.startsWith(web.sessionCookie() + ';'), handshake.cookie.constData());
    QVERIFY(
        gateway->facts().localSessionCookie.startsWith(QString::fromLatin1(web.sessionCookie())));
    // The console, which knows the gateway by address and portal id only,
    // finds the pin that the log-in saw (kept under the gateway's own id).
    QCOMPARE(sessions->pinnedCertificateOfHost(QStringLiteral("::ffff:127.0.0.1")), ownDigest);
    QVERIFY(sessions->pinnedCertificateOfHost(QStringLiteral("127.0.0.2")).isEmpty());

    // The gateway shows another certificate: nothing goes to it until the
    // user confirms the change.
    stack.disconnectFromDevice(gateway->getDeviceId());
    web.useCertificate(other);
    // Taken as the mark for the checks below: while the new certificate is unconfirmed, the number
    // of requests must not grow.
    const qsizetype before = web.received().size();
    stack.connectToDevice(gateway->getDeviceId());
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 2, kWaitMs);
    QCOMPARE(confirm.at(1).at(3).toBool(), true);
    sessions->rejectCertificate();
    QCOMPARE(failed.size(), 2);
    QCOMPARE(web.received().size(), before);
    QVERIFY(!gateway->getDataClient());
    // A refusal keeps the old pin, so the next attempt reports a change again instead of a first
    // contact.
    QCOMPARE(sessions->pinnedCertificate(id), ownDigest);

    // Confirmed: the kept cookie opens it, no password asked.
    stack.disconnectFromDevice(gateway->getDeviceId());
    stack.connectToDevice(gateway->getDeviceId());
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 3, kWaitMs);
    // Still nothing sent: the question comes before the first request, even with a cookie at hand.
    QCOMPARE(web.received().size(), before);
    sessions->acceptCertificate();
    QTRY_COMPARE_WITH_TIMEOUT(web.admittedWebSockets(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gateway->isConnected(), kChildDiscoveryMs);
    // Still the three questions from before: the cookie, not the password, opened this connection.
    QCOMPARE(asked.size(), 3);
    QCOMPARE(failed.size(), 2);

    // A grant that comes after a disconnect opens nothing.
    stack.disconnectFromDevice(gateway->getDeviceId());
    // No turn of the event loop lies between these calls, so the attempt is ended before any
    // answer. The signal is then emitted by hand as the late grant, which a session that no longer
    // waits has to ignore.
    stack.connectToDevice(gateway->getDeviceId());
    stack.disconnectFromDevice(gateway->getDeviceId());
    emit sessions->tryWebSocketAccess(QString::fromLatin1(web.sessionCookie()));
    QVERIFY(!gateway->getDataClient());
}

void TestGatewayStack::refusedConnection_data()
{
    QTest::addColumn<int>("code");
    // Counts the first try too: three retries make four connections.
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("reported");
    QTest::newRow("server unavailable: three retries") << 3 << 4 << QStringLiteral("#R3");
    // A refusal that trying again cannot change is reported after a single connection.
    QTest::newRow("not authorised: reported at once") << 5 << 1 << QStringLiteral("#R13");
}

void TestGatewayStack::refusedConnection()
{
    QFETCH(int, code);
    QFETCH(int, attempts);
    QFETCH(QString, reported);
    // Set before connecting, since the front decides on arrival; cleanup() sets it back.
    mFront.refuseCode = code;
    auto stack = portalStack();
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    QSignalSpy rpcErrors(mController.get(), &MqttController::mqttRpcBrokerError);
    stack->connectToDevice(gateway->getDeviceId());
    // The error comes after the last retry, so this wait has to cover the delays between the
    // attempts.
    QTRY_COMPARE_WITH_TIMEOUT(rpcErrors.size(), 1, kWaitMs);
    QCOMPARE(rpcErrors.first().first().toString(), reported);
    // Checked when the error has arrived, so it shows that the retries were used up first.
    QCOMPARE(mFront.connections, attempts);
    // The device list leaves the connecting state.
    QCOMPARE(mHub.story(gateway->getDeviceId()).last(), QStringLiteral("Connected"));
    QVERIFY(!mController->isBusy());
}

void TestGatewayStack::disconnectSilencesPendingRetry()
{
    mFront.refuseCode = 3;
    auto stack = portalStack();
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    QSignalSpy rpcErrors(mController.get(), &MqttController::mqttRpcBrokerError);
    stack->connectToDevice(gateway->getDeviceId());
    // The client exists as soon as connectToDevice() returns, so the spy below is attached before
    // the network can report anything.
    QVERIFY(gateway->getRpcClient());
    // Once the first attempt has failed, a retry is pending.
    QSignalSpy failed(gateway->getRpcClient(), &MqttRpcClientQt::mqtt_error);
    QVERIFY(failed.wait(kWaitMs));
    QCOMPARE(mFront.connections, 1);
    // Has to cancel the waiting retry along with the client.
    stack->disconnectFromDevice(gateway->getDeviceId());
    // Past the retry delay nothing has tried again.
    QTest::qWait(OrlinGateway::kRetryDelayMs + 1000);
    // A retry would have raised the count to 2 within the time waited.
    QCOMPARE(mFront.connections, 1);
    // The attempt was given up by the user, so no broker error is reported.
    QVERIFY(rpcErrors.isEmpty());
}

void TestGatewayStack::stackOutlivesAccount()
{
    // At shutdown the account ends before the device scanner deletes the
    // stacks and their connected sessions.
    auto account =
        std::make_unique<PortalTest::Controller>(MqttController::AccountRestore::WhenAsked);
    // Tied to an account of its own, because the shared controller has to survive for the other
    // tests.
    auto stack = std::make_unique<QtMqttStack>(kPortalId, QtMqttStack::StackType::Qpn, nullptr,
                                               nullptr, nullptr, account.get());
    stack->setSubscriber(&mHub);
    stack->setCtrlSubscriber(&mHub);
    const QJsonObject installation{
        {"identifier", "c0ffee000009"}, {"online", true}, {"has_mqtt", true}, {"is_admin", true},
        {"mqtt_host", "localhost"},     {"idSite", 9}};
    // Sent by this account alone, so stacks on the shared controller would not react.
    emit account->requestAddQpnOrlin(installation);
    OrlinGateway* gateway = stack->gatewayByIdentifier(QStringLiteral("c0ffee000009"));
    QVERIFY(gateway);
    stack->connectToDevice(gateway->getDeviceId());
    // Makes sure that the session holds a live client when its account goes away.
    QVERIFY(gateway->getRpcClient());
    // The order is the point of the test: the stack is torn down with its controller already gone
    // and must not reach for it.
    account.reset();
    stack.reset();
    // Even then the stack reports the removal of its device, here from its destructor.
    QCOMPARE(mHub.story(1).last(), QStringLiteral("Removed"));
}

void TestGatewayStack::portalGatewayListsChildren()
{
    // The installation's gateway publishes a charger reached by register
    // commands and its own settings.
    GatewaySim sim(QStringLiteral("c0ffee000001"), QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    // Attached before start(), so the signal cannot be missed.
    QSignalSpy ready(&sim, &GatewaySim::ready);
    sim.start();
    QVERIFY(ready.wait(kWaitMs));
    sim.setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    // The child is later found under this service name followed by "/Devices/0", and not under the
    // path solarcharger/288.
    sim.setValue(QStringLiteral("solarcharger/288/Devices/0/ServiceName"),
                 QStringLiteral("com.duraraverodiz.solarcharger.ttyO1"));
    // Marks the charger as reached by registers. The settings have no such value and are mirrored
    // as items instead.
    sim.setValue(QStringLiteral("solarcharger/288/Devices/0/KxregLink"), 1);
    sim.setValue(QStringLiteral("solarcharger/288/ProductId"), 0xA057);
    // Older than the 0x0160FF in the table below, so an update is on offer; the product id has to
    // match as well.
    sim.setValue(QStringLiteral("solarcharger/288/FirmwareVersion"), 0x0150FF);
    sim.setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);

    // The program knows a newer release for the charger than it runs.
    TableXupFinder xupFinder;
    // Filled before the stack is created. The finder is also declared before it and so outlives
    // the stack that holds its address.
    xupFinder.replaceTable(
        {{"/firmware/charger-v1.60.xup", kx::AppVersion(0x0160FF), kx::ProdId(0xA057), {0}}});
    auto stack = std::make_unique<QtMqttStack>(kPortalId, QtMqttStack::StackType::Qpn, nullptr,
                                               &xupFinder, nullptr, mController.get());
    stack->setSubscriber(&mHub);
    stack->setCtrlSubscriber(&mHub);
    OrlinGateway* gateway = addInstallation(*stack);
    QVERIFY(gateway);
    const quint16 id = gateway->getDeviceId();
    stack->connectToDevice(id);
    // The shorter wait is enough here: a gateway answers the discovery, so the four unanswered
    // tries do not have to run out.
    QTRY_COMPARE_WITH_TIMEOUT(mHub.story(id).last(), QStringLiteral("Connected"), kWaitMs);
    QCOMPARE(gateway->children().size(), 2);
    // value() gives a null pointer for a missing key, which the next check catches.
    const OrlinGateway::KxMqttDevice* charger =
        gateway->children().value(QStringLiteral("com.duraraverodiz.solarcharger.ttyO1/Devices/0"));
    QVERIFY(charger);
    // Children take their ids from the stack's pool, and the gateway session owns them there.
    QCOMPARE(stack->owner(charger->deviceId), gateway);
    QCOMPARE(mHub.story(charger->deviceId).first(), QStringLiteral("Added"));
    QCOMPARE(mHub.story(charger->deviceId).last(), QStringLiteral("Connected"));

    // Offered like a serial device's update: flags (available, mandatory by
    // default), its own version and the release's.
    QHash<quint16, QByteArray> registers;
    // Later notes overwrite earlier ones, so the map holds the last payload published for each
    // register.
    for (const HubRecorder::Note& note : mHub.notesOf(charger->deviceId))
        registers.insert(note.reg, note.payload);
    // Version 0x0150FF with its low byte first behind a zero byte: 00 FF 50 01.
    QCOMPARE(registers.value(0x0102), QByteArray::fromHex("00FF5001"));
    // Two flag bytes, 03 and 00, then the running version 0x0150FF and the offered 0x0160FF in the
    // same byte order.
    QCOMPARE(registers.value(0x0018), QByteArray::fromHex("0300"
                                                          "00FF5001"
                                                          "00FF6001"));
    QCOMPARE(charger->builtInFirmware, QStringLiteral("/firmware/charger-v1.60.xup"));

    // The settings service has no register link: it is mirrored in a service
    // of its own, which takes the gateway's values.
    const OrlinGateway::KxMqttDevice* settings =
        gateway->children().value(QStringLiteral("settings/0"));
    QVERIFY(settings);
    QVERIFY(!settings->hasKxregLink);
    KxQItem* service = settings->rootItem;
    QVERIFY(service);
    // The name joins the service type, the stack's name and the device id, so settings of several
    // gateways do not collide.
    QCOMPARE(service->uniqueId(),
             QStringLiteral("com.duraraverodiz.settings.mqtt_qpn_dbus_%1").arg(settings->deviceId));
    QVERIFY(qobject_cast<MqttItemProducer*>(service->producer()));
    QCOMPARE(service->itemGet(QStringLiteral("Connectable"))->getLocalValue(), QVariant(false));
    // The item may be created by this very call and still be empty, so its state is waited for
    // before the value is read.
    KxQItem* level = service->itemGetOrCreate(QStringLiteral("Settings/System/AccessLevel"));
    QTRY_COMPARE_WITH_TIMEOUT(level->state(), KxQItem::Synchronized, kWaitMs);
    QCOMPARE(level->getLocalValue().toInt(), 1);
}

// Runs the tests with a QCoreApplication: there is an event loop for sockets and timers, and no
// display is needed.
QTEST_GUILESS_MAIN(TestGatewayStack)
#include "tst_gatewaystack.moc"
