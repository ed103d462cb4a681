// A gateway's children and their values against a real mosquitto and the
// gateway simulator: discovery in each keep-alive form, item reads and writes
// through "R/", "W/" and "N/", services that go silent, and a gateway that
// answers nothing at all.
#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayMirror.h"
#include "gateway/GatewayTopics.h"
#include "gateway/MqttItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace {
constexpr int kWaitMs = 15000;
// Four discovery attempts of 5 s each, with room for a slow machine.
constexpr int kDiscoveryGiveUpMs = 40000;
const QString kGateway = QStringLiteral("c0619ab1d2e3");
constexpr quint8 kInterface = 1;
constexpr quint16 kGatewayId = 1;
} // namespace

// The transport side of a session: device ids from 1, mirrored services in a
// real item tree, and a record of what the hub was told.
class TestHost final : public GatewayChildHost
{
public:
    KxQItemLocal root;
    GatewayMirror* mirror = nullptr;
    QList<KxIf::CtrlMessage> ctrl;
    QList<QPair<quint16, quint16>> notified; // device, register
    QSet<quint16> usedIds{kGatewayId};
    quint16 lastId = kGatewayId;
    QList<quint16> connectedIds;
    QHash<QString, KxMqttDevice*> childRoutes;
    // Run with a new service before it is reported to the mirror, as the
    // program's host announces the service to its pages first.
    std::function<void(KxQItem* service)> announced;

    quint8 interfaceId() const override { return kInterface; }
    // Ids are not handed out twice, so that what the hub was told of each
    // id belongs to one record.
    quint16 registerDevice() override
    {
        if (lastId == 0xFFFE)
            return 0xFFFF;
        usedIds.insert(++lastId);
        return lastId;
    }
    void unregisterDeviceId(quint16 deviceId) override { usedIds.remove(deviceId); }
    void registerMqttDBusService(const QString& serviceType, quint16 deviceId,
                                 quint16 productId) override
    {
        const QString uid = QStringLiteral("com.duraraverodiz.%1.mqtt_local_dbus_%2")
                                .arg(serviceType)
                                .arg(deviceId);
        KxQItem* service = root.itemGet(uid);
        if (service) {
            static_cast<MqttItemProducer*>(service->producer())->rebind(mirror, deviceId);
        } else {
            auto* producer = new MqttItemProducer(&root, uid, mirror, deviceId);
            service = producer->services();
        }
        service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
        if (announced)
            announced(service);
        mirror->deviceRootItemSet(deviceId, service);
    }
    void notify(const KxIf::Message& message) override
    {
        notified.append({message.deviceId, message.registerId});
    }
    void sendCtrl(const KxIf::CtrlMessage& message) override { ctrl.append(message); }
    void setConnected(quint16 deviceId) override { connectedIds.append(deviceId); }
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString& uid, KxMqttDevice* child) override
    {
        childRoutes.insert(uid, child);
    }

    int count(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode) const
    {
        int n = 0;
        for (const KxIf::CtrlMessage& m : ctrl)
            n += (m.deviceId == deviceId && m.opcode == opcode) ? 1 : 0;
        return n;
    }
};

class TestGatewayMirror : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void topicSplit_data();
    void topicSplit();
    void payload_data();
    void payload();
    void connection_data();
    void connection();
    void discovery_data();
    void discovery();
    void itemsRoundTrip();
    void unansweredReadsGoOffline();
    void productIdAfterTheCollection();
    void restOfAServiceAfterAnEarlyEnd();
    void valuesAroundAnEarlyEnd_data();
    void valuesAroundAnEarlyEnd();
    void busyThreadDuringThePublish();
    void lateServiceReadAtOnce();
    void silentServiceIsRemoved();
    void unansweredDiscoveryKeepsChildren();

private:
    void publishServices();
    // Connects a data client and waits for the first processing.
    bool discover();
    KxQItem* settingsService() const;
    // The tank below: a register-linked child the gateway lists once it is
    // in the gateway's values.
    void addTank();
    void feed(const QStringList& paths);
    // Waits until no collection is open, then checks that the tank is one
    // child, named and reached as the gateway lists it, told to the hub
    // once, and that every other id it was given on the way is gone.
    void verifyTank();

    MosquittoBroker mBroker;
    std::unique_ptr<GatewaySim> mSim;
    std::unique_ptr<TestHost> mHost;
    std::unique_ptr<GatewayMirror> mMirror;
    std::unique_ptr<DbusMqttClient> mClient;
};

void TestGatewayMirror::initTestCase()
{
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestGatewayMirror::init()
{
    // A gateway of its own per test: values and keep-alive form start fresh.
    mSim = std::make_unique<GatewaySim>(kGateway, QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    QVERIFY(ready.wait(kWaitMs));
    mHost = std::make_unique<TestHost>();
    mMirror = std::make_unique<GatewayMirror>(mHost.get(), kGateway);
    mMirror->setGatewayDeviceId(kGatewayId);
    mHost->mirror = mMirror.get();
    publishServices();
}

void TestGatewayMirror::cleanup()
{
    mMirror.reset();
    mClient.reset();
    mHost.reset();
    mSim.reset();
}

void TestGatewayMirror::publishServices()
{
    // A charger reached through register commands, the gateway's settings
    // (mirrored), and a battery that is neither.
    mSim->setValue(QStringLiteral("solarcharger/288/Devices/0/ServiceName"),
                   QStringLiteral("com.duraraverodiz.solarcharger.ttyO1"));
    mSim->setValue(QStringLiteral("solarcharger/288/Devices/0/KxregLink"), 1);
    mSim->setValue(QStringLiteral("solarcharger/288/ProductId"), 0xA057);
    mSim->setValue(QStringLiteral("solarcharger/288/FirmwareVersion"), 0x0165);
    mSim->setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
    mSim->setValue(QStringLiteral("settings/0/CustomName"), QStringLiteral("Roof"));
    mSim->setValue(QStringLiteral("battery/1/ProductId"), 0x0203);
}

bool TestGatewayMirror::discover()
{
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mClient = std::make_unique<DbusMqttClient>(QHostAddress(QHostAddress::LocalHost),
                                               mBroker.tcpPort(), kGateway);
    mMirror->setDataClient(mClient.get());
    connect(mClient.get(), &DbusMqttClient::received, mMirror.get(),
            &GatewayMirror::onDbusMqttMessage);
    connect(mClient.get(), &MqttRpcClientQt::connected, mMirror.get(),
            &GatewayMirror::onDbusMqttConnected);
    return processed.wait(kDiscoveryGiveUpMs);
}

KxQItem* TestGatewayMirror::settingsService() const
{
    const KxMqttDevice* child =
        mMirror->childByTopic(QStringLiteral("/%1/settings/0/").arg(kGateway));
    return child ? child->rootItem.data() : nullptr;
}

void TestGatewayMirror::topicSplit_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("path");
    QTest::newRow("value") << "N/gw1/settings/0/Settings/System/AccessLevel" << true
                           << "/gw1/settings/0/"
                           << "Settings/System/AccessLevel";
    QTest::newRow("service only") << "R/gw1/settings/0/" << true << "/gw1/settings/0/"
                                  << "";
    QTest::newRow("keepalive") << "N/gw1/keepalive" << false << ""
                               << "";
    QTest::newRow("no instance slash") << "N/gw1/settings/0" << false << ""
                                       << "";
    QTest::newRow("shorter than identifier") << "N/g" << false << ""
                                             << "";
    QTest::newRow("other identifier") << "N/gw2/battery/5/Soc" << true << "/gw2/battery/5/"
                                      << "Soc";
}

void TestGatewayMirror::topicSplit()
{
    QFETCH(QString, topic);
    QFETCH(bool, valid);
    const GatewayTopics::Split split = GatewayTopics::split(topic, 3);
    QCOMPARE(split.valid, valid);
    if (valid) {
        QTEST(split.prefix, "prefix");
        QTEST(split.path, "path");
    }
}

void TestGatewayMirror::payload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("number") << QByteArray(R"({"value":12.5})") << QVariant(12.5);
    QTest::newRow("text") << QByteArray(R"({"value":"x"})") << QVariant(QStringLiteral("x"));
    QTest::newRow("list") << QByteArray(R"({"value":[1,2]})") << QVariant(QVariantList{1, 2});
    QTest::newRow("null") << QByteArray(R"({"value": null})") << QVariant();
    QTest::newRow("missing") << QByteArray(R"({"other":1})") << QVariant();
    QTest::newRow("empty") << QByteArray() << QVariant();
    QTest::newRow("array") << QByteArray("[1,2]") << QVariant();
    QTest::newRow("broken") << QByteArray(R"({"value":)") << QVariant();
}

void TestGatewayMirror::payload()
{
    QFETCH(QByteArray, payload);
    QFETCH(QVariant, value);
    QCOMPARE(GatewayTopics::payloadValue(payload, QLatin1String("value")), value);
}

void TestGatewayMirror::connection_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("address");
    QTest::newRow("direct") << QVariantMap{{"ServiceName", "com.duraraverodiz.solarcharger.ttyO1"},
                                           {"connectionId",
                                            "com.duraraverodiz.solarcharger.ttyO1/Devices/0"}}
                            << "direct"
                            << "/dev/ttyO1";
    QTest::newRow("bus") << QVariantMap{{"connectionId", "com.duraraverodiz.kxbus.ttyS4"}}
                         << "kxbus"
                         << "/dev/ttyS4";
    QTest::newRow("can with gateway") << QVariantMap{{"Nad", 12}, {"Gateway", "can0"}} << "can"
                                      << "can0/12";
    QTest::newRow("can alone") << QVariantMap{{"Nad", 12}, {"Gateway", ""}} << "can"
                               << "12";
    QTest::newRow("ip") << QVariantMap{{"IpAddress", "192.168.1.20"}} << "xupt"
                        << "192.168.1.20:19200";
}

void TestGatewayMirror::connection()
{
    QFETCH(QVariantMap, values);
    GatewayMirror::Values hash;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        hash.insert(it.key(), it.value());
    const auto connection = GatewayMirror::connectionOf(hash);
    QTEST(connection.first, "type");
    QTEST(connection.second, "address");
}

void TestGatewayMirror::discovery_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<GatewayMirror::KeepAliveMode>("mode");
    QTest::newRow("echo") << int(GatewaySim::KeepAliveForm::Echo)
                          << GatewayMirror::KeepAliveMode::Echo;
    QTest::newRow("selective") << int(GatewaySim::KeepAliveForm::Selective)
                               << GatewayMirror::KeepAliveMode::Selective;
    // Three attempts go unanswered before the legacy form is tried.
    QTest::newRow("legacy") << int(GatewaySim::KeepAliveForm::Legacy)
                            << GatewayMirror::KeepAliveMode::Legacy;
}

void TestGatewayMirror::discovery()
{
    QFETCH(int, form);
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm(form));
    QVERIFY(discover());
    QTEST(mMirror->keepAliveMode(), "mode");

    QCOMPARE(mMirror->childrenByConnection().size(), 2);
    const KxMqttDevice* charger = mMirror->childrenByConnection().value(
        QStringLiteral("com.duraraverodiz.solarcharger.ttyO1/Devices/0"));
    QVERIFY(charger);
    QVERIFY(charger->hasKxregLink);
    QCOMPARE(charger->productId(), 0xA057);
    QCOMPARE(charger->connectionType, QStringLiteral("direct"));
    QCOMPARE(charger->connectionAddress, QStringLiteral("/dev/ttyO1"));
    QCOMPARE(mHost->count(charger->deviceId, KxIf::CtrlMessage::Added), 1);
    QCOMPARE(mHost->count(charger->deviceId, KxIf::CtrlMessage::Connected), 1);
    QVERIFY(mHost->notified.contains(qMakePair(charger->deviceId, quint16(0x0100))));
    QVERIFY(mHost->notified.contains(qMakePair(charger->deviceId, quint16(0x0102))));

    KxQItem* settings = settingsService();
    QVERIFY(settings);
    QCOMPARE(settings->itemGet(QStringLiteral("Connectable"))->getLocalValue(), QVariant(false));
    QVERIFY(mHost->connectedIds.contains(kGatewayId));

    // A second processing keeps the ids and announces nothing again.
    const quint16 chargerId = charger->deviceId;
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mMirror->startChildDeviceDiscovery(true);
    QVERIFY(processed.wait(kDiscoveryGiveUpMs));
    QCOMPARE(mMirror->childById(chargerId), charger);
    QCOMPARE(mHost->count(chargerId, KxIf::CtrlMessage::Added), 1);
}

void TestGatewayMirror::productIdAfterTheCollection()
{
    // A collection cut short: the register-linked child came without its
    // product id. The hub is told none, so it does not name the child by a
    // wrong one; the product id names it when it comes.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    const QString prefix = QStringLiteral("/%1/tank/4/").arg(kGateway);
    mMirror->processChildDevice({{QStringLiteral("KxregLink"), 1},
                                 {QStringLiteral("ServiceName"), QStringLiteral("tank.ttyO4")},
                                 {QStringLiteral("connectionId"), QStringLiteral("tank.ttyO4/D")},
                                 {QStringLiteral("topicPrefix"), prefix}},
                                0, 0);
    const KxMqttDevice* tank = mMirror->childByTopic(prefix);
    QVERIFY(tank);
    QCOMPARE(tank->productId(), 0xFFFF);
    QCOMPARE(mHost->count(tank->deviceId, KxIf::CtrlMessage::Added), 1);
    const auto productIdTold = [this, tank] {
        return mHost->notified.count(qMakePair(tank->deviceId, quint16(0x0100)));
    };
    QCOMPARE(productIdTold(), 0);
    mMirror->onDbusMqttMessage(R"({"value":41043})",
                               QLatin1Char('N') + prefix + QLatin1String("ProductId"));
    QCOMPARE(tank->productId(), 0xA053);
    QCOMPARE(productIdTold(), 1);
    // Told once: a later collection with the same id tells nothing again.
    mMirror->processChildDevice({{QStringLiteral("KxregLink"), 1},
                                 {QStringLiteral("ProductId"), 0xA053},
                                 {QStringLiteral("ServiceName"), QStringLiteral("tank.ttyO4")},
                                 {QStringLiteral("connectionId"), QStringLiteral("tank.ttyO4/D")},
                                 {QStringLiteral("topicPrefix"), prefix}},
                                0, 0);
    QCOMPARE(productIdTold(), 1);
}

void TestGatewayMirror::restOfAServiceAfterAnEarlyEnd()
{
    // The quiet time can pass while the thread is busy elsewhere, with the
    // rest of the publish still unread: the collection then ends with a
    // service's first value only, too little to make it a child. The rest,
    // when it is read, makes it the child it is; a service that stays
    // unqualified asks for nothing.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    const QString tank = QStringLiteral("tank/4/");
    mSim->setValue(tank + QLatin1String("CustomName"), QStringLiteral("Bow tank"));
    mSim->setValue(tank + QLatin1String("Devices/0/KxregLink"), 1);
    mSim->setValue(tank + QLatin1String("Devices/0/ServiceName"),
                   QStringLiteral("com.duraraverodiz.tank.ttyO4"));
    mSim->setValue(tank + QLatin1String("ProductId"), 0xA053);
    const QString prefix = QStringLiteral("/%1/").arg(kGateway) + tank;
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mMirror->startChildDeviceDiscovery(true);
    mMirror->onDbusMqttMessage(R"({"value":"Bow tank"})",
                               QLatin1Char('N') + prefix + QLatin1String("CustomName"));
    mMirror->discoveryDataReady();
    QCOMPARE(processed.count(), 1);
    QVERIFY(!mMirror->childByTopic(prefix));

    QTRY_VERIFY_WITH_TIMEOUT(mMirror->childByTopic(prefix), kWaitMs);
    const KxMqttDevice* child = mMirror->childByTopic(prefix);
    QVERIFY(child->hasKxregLink);
    QCOMPARE(child->productId(), 0xA053);
    QCOMPARE(child->customName, QStringLiteral("Bow tank"));
    QCOMPARE(mHost->count(child->deviceId, KxIf::CtrlMessage::Added), 1);

    // The battery is left out for good: its values start no attempt.
    QTRY_VERIFY_WITH_TIMEOUT(!mMirror->discoveryRunning(), kWaitMs);
    const int attempts = mMirror->discoveryAttempts();
    mMirror->onDbusMqttMessage(R"({"value":515})",
                               QStringLiteral("N/%1/battery/1/ProductId").arg(kGateway));
    mMirror->onDbusMqttMessage(R"({"value":"Aft"})",
                               QStringLiteral("N/%1/battery/1/CustomName").arg(kGateway));
    QVERIFY(!mMirror->discoveryRunning());
    QCOMPARE(mMirror->discoveryAttempts(), attempts);
    QVERIFY(!mMirror->childByTopic(QStringLiteral("/%1/battery/1/").arg(kGateway)));
}

namespace {
const QString kTankPrefix = QStringLiteral("/%1/tank/4/").arg(kGateway);
const QHash<QString, QJsonValue> kTankValues{
    {QStringLiteral("tank/4/CustomName"), QStringLiteral("Bow tank")},
    {QStringLiteral("tank/4/Devices/0/KxregLink"), 1},
    {QStringLiteral("tank/4/Devices/0/ServiceName"),
     QStringLiteral("com.duraraverodiz.tank.ttyO4")},
    {QStringLiteral("tank/4/ProductId"), 0xA053},
    {QStringLiteral("settings/0/Settings/System/AccessLevel"), 1}};
} // namespace

void TestGatewayMirror::addTank()
{
    for (auto it = kTankValues.cbegin(); it != kTankValues.cend(); ++it)
        mSim->setValue(it.key(), it.value());
}

void TestGatewayMirror::feed(const QStringList& paths)
{
    // As the data client hands them over: one message at a time, in order.
    for (const QString& path : paths) {
        const QJsonValue value = kTankValues.value(path);
        QVERIFY2(!value.isUndefined(), qPrintable(path));
        mMirror->onDbusMqttMessage(
            QJsonDocument(QJsonObject{{QStringLiteral("value"), value}}).toJson(),
            QStringLiteral("N/%1/").arg(kGateway) + path);
    }
}

void TestGatewayMirror::verifyTank()
{
    const QString connectionId = QStringLiteral("com.duraraverodiz.tank.ttyO4/Devices/0");
    QTRY_VERIFY_WITH_TIMEOUT(!mMirror->discoveryRunning() && mMirror->childByTopic(kTankPrefix) &&
                                 mMirror->childByTopic(kTankPrefix)->connectionId == connectionId,
                             kWaitMs);
    const KxMqttDevice* tank = mMirror->childByTopic(kTankPrefix);
    QCOMPARE(mMirror->childrenByConnection().value(connectionId), tank);
    QVERIFY(tank->hasKxregLink);
    QCOMPARE(tank->productId(), 0xA053);
    QCOMPARE(tank->customName, QStringLiteral("Bow tank"));
    QCOMPARE(tank->connectionType, QStringLiteral("direct"));
    QCOMPARE(tank->connectionAddress, QStringLiteral("/dev/ttyO4"));
    QCOMPARE(mHost->count(tank->deviceId, KxIf::CtrlMessage::Added), 1);
    QCOMPARE(mHost->count(tank->deviceId, KxIf::CtrlMessage::Removed), 0);
    QCOMPARE(mHost->notified.count(qMakePair(tank->deviceId, quint16(0x0100))), 1);
    // No second record of the same service, and no id left behind.
    for (const KxMqttDevice* child : mMirror->childrenByConnection())
        QVERIFY2(child == tank || child->topicPrefix != kTankPrefix,
                 qPrintable(child->connectionId));
    for (const KxIf::CtrlMessage& m : std::as_const(mHost->ctrl)) {
        if (m.opcode == KxIf::CtrlMessage::Added && !mMirror->childById(m.deviceId))
            QCOMPARE(mHost->count(m.deviceId, KxIf::CtrlMessage::Removed), 1);
    }
    QCOMPARE(mHost->usedIds.size(), mMirror->childrenByConnection().size() + 1);
    // The same values again, as a gateway republishes them, ask for nothing.
    const int attempts = mMirror->discoveryAttempts();
    feed(kTankValues.keys());
    QVERIFY(!mMirror->discoveryRunning());
    QCOMPARE(mMirror->discoveryAttempts(), attempts);
}

void TestGatewayMirror::valuesAroundAnEarlyEnd_data()
{
    // The values of interest of a service come one by one; a collection can
    // end between any two of them (the gateway pauses, or the quiet time
    // passes while this thread is busy), and the rest comes afterwards.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The tank was a child already, and the data connection came up again.
    QTest::addColumn<bool>("again");
    // The hub had read the child's name before the name came.
    QTest::addColumn<bool>("nameTold");
    const QString name = QStringLiteral("tank/4/CustomName");
    const QString link = QStringLiteral("tank/4/Devices/0/KxregLink");
    const QString service = QStringLiteral("tank/4/Devices/0/ServiceName");
    const QString product = QStringLiteral("tank/4/ProductId");
    const QString other = QStringLiteral("settings/0/Settings/System/AccessLevel");
    QTest::newRow("all before") << QStringList{name, link, service, product} << QStringList{}
                                << false << false;
    QTest::newRow("link before its service name")
        << QStringList{name, link} << QStringList{service, product} << false << false;
    QTest::newRow("service name last")
        << QStringList{name, link, product} << QStringList{service} << false << false;
    QTest::newRow("name last") << QStringList{link, service, product} << QStringList{name} << false
                               << true;
    QTest::newRow("link last") << QStringList{name, service, product} << QStringList{link} << false
                               << false;
    QTest::newRow("reappears without its service name")
        << QStringList{other, name, link} << QStringList{service, product} << true << false;
    QTest::newRow("reappears after the end")
        << QStringList{other} << QStringList{name, link, service, product} << true << false;
}

void TestGatewayMirror::valuesAroundAnEarlyEnd()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, again);
    QFETCH(bool, nameTold);
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    if (again)
        addTank();
    QVERIFY(discover());
    // The first request goes unanswered, so that only the values fed here
    // arrive before the end; the requests after it are answered.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Silent);
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    if (again)
        mMirror->onDbusMqttConnected();
    else
        mMirror->startChildDeviceDiscovery(true);
    QVERIFY(mMirror->discoveryRunning());
    feed(before);
    mMirror->discoveryDataReady();
    QCOMPARE(processed.count(), 1);
    addTank();
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    feed(after);
    verifyTank();
    if (QTest::currentTestFailed())
        return;
    const quint16 tank = mMirror->childByTopic(kTankPrefix)->deviceId;
    QCOMPARE(mHost->notified.contains(qMakePair(tank, quint16(KxReg::Description))), nameTold);
}

void TestGatewayMirror::busyThreadDuringThePublish()
{
    // This thread stalls inside the gateway's answer, longer than the quiet
    // time, as it does while a page is being built.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    addTank();
    bool stalled = false;
    QVERIFY(discover());
    connect(mClient.get(), &DbusMqttClient::received, this,
            [&stalled](const QByteArray&, const QString& topic) {
                if (!stalled && topic.endsWith(QLatin1String("tank/4/Devices/0/KxregLink"))) {
                    stalled = true;
                    QThread::msleep(GatewayMirror::kDiscoveryQuietMs + 400);
                }
            });
    mMirror->onDbusMqttConnected();
    QTRY_VERIFY_WITH_TIMEOUT(stalled, kWaitMs);
    verifyTank();
}

void TestGatewayMirror::lateServiceReadAtOnce()
{
    // The settings service appears after the first collection; its page
    // reads it as soon as the service is announced.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    mSim->removeService(QStringLiteral("settings/0"));
    QVERIFY(discover());
    QVERIFY(!settingsService());
    const QString version = QStringLiteral("Settings/Gui/RunningVersion");
    QPointer<KxQItem> read;
    mHost->announced = [&read, &version](KxQItem* service) {
        read = service->itemGetOrCreate(version);
    };
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mSim->setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
    mSim->setValue(QStringLiteral("settings/0/") + version, 2);
    mSim->publishValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), R"({"value":1})");
    QVERIFY(processed.wait(kDiscoveryGiveUpMs));
    QVERIFY(read);
    QCOMPARE(read, settingsService()->itemGet(version));
    QTRY_COMPARE_WITH_TIMEOUT(read->state(), KxQItem::Synchronized, kWaitMs);
    QCOMPARE(read->getLocalValue().toInt(), 2);

    // An answer that comes while a later collection is open reaches the
    // item of the child already known.
    mMirror->startChildDeviceDiscovery(true);
    QVERIFY(mMirror->discoveryRunning());
    mMirror->onDbusMqttMessage(R"({"value":1})",
                               QStringLiteral("N/%1/settings/0/").arg(kGateway) + version);
    QCOMPARE(read->getLocalValue().toInt(), 1);
}

void TestGatewayMirror::itemsRoundTrip()
{
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    KxQItem* settings = settingsService();
    QVERIFY(settings);

    // Reading creates the item and asks the gateway for the path.
    KxQItem* level = settings->itemGetOrCreate(QStringLiteral("Settings/System/AccessLevel"));
    QVERIFY(level);
    QTRY_COMPARE_WITH_TIMEOUT(level->state(), KxQItem::Synchronized, kWaitMs);
    QCOMPARE(level->getLocalValue().toInt(), 1);

    QCOMPARE(level->setValue(2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(level->state(), KxQItem::Synchronized, kWaitMs);
    QCOMPARE(level->getLocalValue().toInt(), 2);
    QCOMPARE(mSim->value(QStringLiteral("settings/0/Settings/System/AccessLevel")).toInt(), 2);
    bool written = false;
    for (const GatewaySim::Request& r : mSim->dataRequests())
        written |=
            r.topic ==
                QStringLiteral("W/%1/settings/0/Settings/System/AccessLevel").arg(kGateway) &&
            r.payload == R"({"value":2})";
    QVERIFY(written);

    // A name published by the gateway reaches the item and the child.
    KxQItem* name = settings->itemGetOrCreate(QStringLiteral("CustomName"));
    QTRY_COMPARE_WITH_TIMEOUT(name->getLocalValue(), QVariant(QStringLiteral("Roof")), kWaitMs);
    name->setValue(QStringLiteral("Shed"));
    const KxMqttDevice* child =
        mMirror->childByTopic(QStringLiteral("/%1/settings/0/").arg(kGateway));
    QTRY_COMPARE_WITH_TIMEOUT(child->customName, QStringLiteral("Shed"), kWaitMs);

    // The transport's own items never reach the gateway.
    const qsizetype before = mSim->dataRequests().size();
    KxQItem* connect = settings->itemGetOrCreate(QStringLiteral("Connect"), true, false);
    connect->setValue(true);
    QCOMPARE(connect->state(), KxQItem::Storing);
    name->setValue(QStringLiteral("Barn"));
    QTRY_COMPARE_WITH_TIMEOUT(name->getLocalValue(), QVariant(QStringLiteral("Barn")), kWaitMs);
    for (const GatewaySim::Request& r : mSim->dataRequests().mid(before))
        QVERIFY2(!r.topic.endsWith(QLatin1String("/Connect")), qPrintable(r.topic));

    // A setting's value stays out of the log on its way out and back: the
    // gateway's security password is one of them.
    mSim->setValue(QStringLiteral("settings/0/Settings/Security/Password"), QString());
    KxQItem* password = settings->itemGetOrCreate(QStringLiteral("Settings/Security/Password"));
    QTRY_COMPARE_WITH_TIMEOUT(password->state(), KxQItem::Synchronized, kWaitMs);
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) { lines.append(line); });
    password->setValue(QStringLiteral("pw-Zq81x"));
    QTRY_COMPARE_WITH_TIMEOUT(password->state(), KxQItem::Synchronized, kWaitMs);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(password->getLocalValue(), QVariant(QStringLiteral("pw-Zq81x")));
    QVERIFY(!lines.isEmpty());
    for (const QString& line : std::as_const(lines))
        QVERIFY2(!line.contains(QLatin1String("Zq81x")), qPrintable(line));
}

void TestGatewayMirror::unansweredReadsGoOffline()
{
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    KxQItem* settings = settingsService();
    QVERIFY(settings);
    KxQItem* known = settings->itemGetOrCreate(QStringLiteral("Settings/System/AccessLevel"));
    KxQItem* unknown = settings->itemGetOrCreate(QStringLiteral("Settings/Nothing/Here"));
    QTRY_COMPARE_WITH_TIMEOUT(unknown->state(), KxQItem::Offline, kWaitMs);
    QVERIFY(!unknown->getLocalValue().isValid());
    QCOMPARE(known->state(), KxQItem::Synchronized);
    // An offline item is not asked again by plain reads.
    unknown->getValue();
    QCOMPARE(unknown->state(), KxQItem::Offline);
}

void TestGatewayMirror::silentServiceIsRemoved()
{
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    const KxMqttDevice* charger =
        mMirror->childByTopic(QStringLiteral("/%1/solarcharger/288/").arg(kGateway));
    QVERIFY(charger);
    const quint16 chargerId = charger->deviceId;

    mSim->removeService(QStringLiteral("solarcharger/288"));
    // The data connection comes up again: what the gateway still publishes
    // is collected anew.
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mMirror->onDbusMqttConnected();
    QVERIFY(processed.wait(kDiscoveryGiveUpMs));
    QVERIFY(!mMirror->childById(chargerId));
    QCOMPARE(mHost->count(chargerId, KxIf::CtrlMessage::Removed), 1);
    QVERIFY(!mHost->usedIds.contains(chargerId));
    QVERIFY(settingsService());
}

void TestGatewayMirror::unansweredDiscoveryKeepsChildren()
{
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    QVERIFY(discover());
    QCOMPARE(mMirror->childrenByConnection().size(), 2);

    // A gateway too busy to answer has not said that its children are gone.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Silent);
    QSignalSpy processed(mMirror.get(), &GatewayMirror::childrenProcessed);
    mMirror->onDbusMqttConnected();
    QVERIFY(processed.wait(kDiscoveryGiveUpMs));
    QCOMPARE(mMirror->discoveryAttempts(), 4);
    QCOMPARE(mMirror->childrenByConnection().size(), 2);
    for (const KxIf::CtrlMessage& m : std::as_const(mHost->ctrl))
        QVERIFY(m.opcode != KxIf::CtrlMessage::Removed);
}

QTEST_GUILESS_MAIN(TestGatewayMirror)
#include "tst_gatewaymirror.moc"
