// The switching box and an energy meter behind a gateway, reached the way
// the program reaches register-linked devices there: the gateway simulator on
// a mosquitto the test starts holds both as devices with their own register
// tables, the program's gateway session finds them, and their register
// requests travel through the hub, the session's register commands and the
// broker to the gateway. The pages are the program's, bound to the services
// the item service made for them.
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/gateway/HubGatewaySession.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString kGateway = QStringLiteral("c0619ab1d2f7");
// The interface the program's stack of gateways on the local network takes,
// which the back end's scanner leaves free.
constexpr quint8 kInterface = KxDeviceScanner::MqttLocalId;
// Discovery takes up to four attempts of 5 s each.
constexpr int kDiscoveryMs = 40000;
constexpr int kWaitMs = 30000;
constexpr quint16 Output1Status = 0xE607;
const QString kLimits = QStringLiteral("switch/0/SwitchableOutput/");

// The state bits of an output's status record (byte 1).
int outputState(const QByteArray& status)
{
    return status.size() >= 2 ? quint8(status[1]) & 0x3 : -1;
}

} // namespace

class TestLestraneGateway : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestLestraneGateway() : ScannedDeviceFixture(QStringLiteral("lestranegateway")) {}

private slots:
    void initTestCase();
    void boxTilesAndSwitch();
    void meterValues();
    void settingsFileKeepsPercentLimits();
    void cleanupTestCase();

private:
    // The service uid the item service made for the child of that product.
    QString serviceOf(quint16 productId) const { return mUids.value(productId); }
    QQuickItem* pushPage(const QString& url, const QString& bindPrefix);
    QQuickItem* control(QQuickItem* page, const QString& name)
    {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (item = ScannedDeviceBackend::visibleItem(page, name)) != nullptr; },
                kWaitMs))
            return nullptr;
        return item;
    }

    MosquittoBroker mBroker;
    VuraviSimulator mBox;
    VuraviSimulator mMeter;
    std::unique_ptr<GatewaySim> mSim;
    std::unique_ptr<PortalTest::Controller> mController;
    std::unique_ptr<HubGatewaySession> mSession;
    QHash<quint16, QString> mUids;
};

void TestLestraneGateway::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(
        m_home.path(), QStringLiteral("tst_lestranegateway"));
    QVERIFY2(mBox.loadRegisters(tcSourceFile(TC_BOX_PROFILE)), qPrintable(mBox.errorString()));
    QVERIFY2(mMeter.loadRegisters(tcSourceFile(TC_METER_PROFILE)),
             qPrintable(mMeter.errorString()));
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mSim = GatewaySim::connected(kGateway, mBroker.tcpPort(), kWaitMs);
    QVERIFY(mSim);
    mSim->addRegisterChild(QStringLiteral("switch/0"),
                           QStringLiteral("com.duraraverodiz.switch.ttyO3"),
                           QStringLiteral("Aft panel"), &mBox);
    mSim->addRegisterChild(QStringLiteral("grid/30"),
                           QStringLiteral("com.duraraverodiz.grid.ttyUSB1"),
                           QStringLiteral("Grid meter"), &mMeter);
    // What only the gateway's service of the box holds: its output limits in
    // percent.
    for (const auto& [path, value] : {std::pair{"00/Settings/OutputLimitMin", 0.0},
                                      std::pair{"00/Settings/OutputLimitMax", 100.0},
                                      std::pair{"01/Settings/OutputLimitMin", 12.5},
                                      std::pair{"01/Settings/OutputLimitMax", 80.0}})
        mSim->setValue(kLimits + QLatin1String(path), value);

    // The program's hub and item service, with no transport of the scanner's
    // own: the gateway session is the one interface.
    QString why = startRun(tcSourceFile(TC_HARNESS_QML), QSize(600, 1000));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    mController =
        std::make_unique<PortalTest::Controller>(MqttController::AccountRestore::WhenAsked);
    mSession = std::make_unique<HubGatewaySession>(kInterface, kGateway, mBroker.tcpPort(),
                                                   mController.get());
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("MqttController"),
                                                         mController.get());
    connect(m_backend->service.get(), &KxQItemService::deviceRootItemSet, this,
            [this](KxIf::Address address, KxQItem* item) {
                if (address.interfaceId != kInterface || !item)
                    return;
                mSession->deviceRootItemSet(address.deviceId, item);
                if (const KxMqttDevice* child = mSession->mirror->childById(address.deviceId))
                    mUids.insert(
                        quint16(child->productIdRegister[1] | (child->productIdRegister[2] << 8)),
                        item->uniqueId());
            });
    mSession->attach(m_backend->hub.get(), m_backend->hub.get());
    QTRY_VERIFY_WITH_TIMEOUT(!serviceOf(0xC0B0).isEmpty() && !serviceOf(0xA1B1).isEmpty(),
                             kDiscoveryMs);
    // Behind a gateway: the pages tell it by the prefix.
    QVERIFY2(serviceOf(0xC0B0).contains(QLatin1String(".mqtt")), qPrintable(serviceOf(0xC0B0)));
}

void TestLestraneGateway::cleanupTestCase()
{
    // The session goes before the hub it sends to.
    if (m_backend)
        m_backend->window.reset();
    mSession.reset();
    mController.reset();
    stopRun();
    mSim.reset();
}

QQuickItem* TestLestraneGateway::pushPage(const QString& url, const QString& bindPrefix)
{
    QObject* stack = m_backend->stack();
    if (!stack)
        return nullptr;
    QMetaObject::invokeMethod(stack, "clear");
    const QVariantList pushed{url, QVariantMap{{QStringLiteral("bindPrefix"), bindPrefix}}};
    QVariant top;
    QMetaObject::invokeMethod(stack, "safePush", Q_RETURN_ARG(QVariant, top),
                              Q_ARG(QVariant, QVariant(pushed)));
    auto* page = qvariant_cast<QQuickItem*>(top);
    if (!page || !QTest::qWaitFor([page] { return page->property("connected").toBool(); }, kWaitMs))
        return nullptr;
    return page;
}

void TestLestraneGateway::boxTilesAndSwitch()
{
    QQuickItem* page =
        pushPage(QStringLiteral("qrc:/qml/lestrane/PageLestrane.qml"), serviceOf(0xC0B0));
    QVERIFY(page);
    // The masks the box's registers hold wire two of its 24 outputs.
    QTRY_COMPARE_WITH_TIMEOUT(ScannedDeviceBackend::visibleTexts(page, QStringLiteral("tileName")),
                              (QStringList{QStringLiteral("Cabin lights"), QStringLiteral("Pump")}),
                              kWaitMs);
    shot(QStringLiteral("page"));
    QQuickItem* sw = control(page, QStringLiteral("outputSwitch"));
    QVERIFY(sw);
    QVERIFY(!sw->property("checked").toBool());
    QSignalSpy written(&mBox, &VuraviSimulator::registerWritten);
    m_backend->click(sw);
    QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), kWaitMs);
    // The whole status record: the level the box reported, the state with
    // the fuse bits set, stored in the box's table.
    QCOMPARE(written.at(0).at(0).value<quint16>(), Output1Status);
    QCOMPARE(written.at(0).at(1).toByteArray().toHex(), QByteArray("7ffd"));
    QCOMPARE(outputState(mBox.registerValue(Output1Status)), 1);
    QTRY_VERIFY_WITH_TIMEOUT((sw = control(page, QStringLiteral("outputSwitch"))) &&
                                 sw->property("checked").toBool(),
                             kWaitMs);

    // The box refuses the next write: the refusal comes back through the
    // gateway and the switch shows the state the box kept.
    mBox.setWriteRefused(Output1Status, 0x02);
    const auto setsOfOutput1 = [this] {
        int n = 0;
        for (const GatewaySim::Request& r : mSim->rpcRequests())
            n += r.payload.contains(R"("action":"set")") &&
                 r.payload.contains(R"("kxregid":)" + QByteArray::number(Output1Status));
        return n;
    };
    const int before = setsOfOutput1();
    m_backend->click(sw);
    QTRY_COMPARE_WITH_TIMEOUT(setsOfOutput1(), before + 1, kWaitMs);
    // The answer follows the request at once; let it arrive.
    QTest::qWait(300);
    QTRY_VERIFY_WITH_TIMEOUT((sw = control(page, QStringLiteral("outputSwitch"))) &&
                                 sw->property("checked").toBool(),
                             kWaitMs);
    QCOMPARE(written.size(), 1);
    QCOMPARE(outputState(mBox.registerValue(Output1Status)), 1);
    mBox.setWriteRefused(Output1Status, 0);
}

void TestLestraneGateway::meterValues()
{
    QQuickItem* page =
        pushPage(QStringLiteral("qrc:/qml/energymeter/PageEnergyMeter.qml"), serviceOf(0xA1B1));
    QVERIFY(page);
    QObject* items = page->property("items").value<QObject*>();
    QVERIFY(items);
    QObject* live = items->property("live_data").value<QObject*>();
    QVERIFY(live);
    const auto text = [live](const char* name) {
        QObject* item = live->property(name).value<QObject*>();
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    };
    QTRY_COMPARE_WITH_TIMEOUT(text("acInL1Volt"), QStringLiteral("230.4V"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("acRealPower"), QStringLiteral("1534W"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("acTotForwardEnergy"), QStringLiteral("1234.6kWh"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("acFreq"), QStringLiteral("50.0Hz"), kWaitMs);
    // The role register says grid.
    const auto isGrid = [page] {
        QVariant result;
        QMetaObject::invokeMethod(page, "isGridMeterRole", Q_RETURN_ARG(QVariant, result));
        return result.toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(isGrid(), kWaitMs);
    shot(QStringLiteral("meter"));
}

void TestLestraneGateway::settingsFileKeepsPercentLimits()
{
    // The page asks the gateway for all of the box's values as it opens,
    // which brings the limits that only the gateway's service holds.
    const QString uid = serviceOf(0xC0B0);
    QQuickItem* page = pushPage(QStringLiteral("qrc:/qml/lestrane/PageLestrane.qml"), uid);
    QVERIFY(page);
    KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(service);
    const auto limit = [service](const char* path) {
        KxQItem* item = service->itemGet(QStringLiteral("SwitchableOutput/") + QLatin1String(path));
        return item ? item->getLocalValue() : QVariant();
    };
    QTRY_COMPARE_WITH_TIMEOUT(limit("01/Settings/OutputLimitMin").toDouble(), 12.5, kWaitMs);

    // As the settings page saves: every setting fetched, then written.
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy saved(&manager, &SettingsManager::settingsSaved);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.requestSettings(uid);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, kWaitMs);
    const QString file = QDir(m_home.path()).filePath(QStringLiteral("box.vozo"));
    manager.saveSettingsFromDevice(uid, file);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kWaitMs);
    QVERIFY(errors.isEmpty());
    SettingsFile stored(file);
    QVERIFY(stored.readFile());
    QCOMPARE(stored.productIds, QList<uint>{0xC0B0});
    QCOMPARE(stored.data.value("/SwitchableOutput/01/Settings/OutputLimitMin").toDouble(), 12.5);
    QCOMPARE(stored.data.value("/SwitchableOutput/01/Settings/OutputLimitMax").toDouble(), 80.0);
    // Beside them the values the box's registers hold.
    QCOMPARE(stored.data.value("/SwitchableOutput/01/Settings/CustomName").toString(),
             QStringLiteral("Pump"));

    // The box and the gateway change; loading the file writes the box's
    // registers back through the gateway, and the percent limits, which no
    // register holds, to the gateway's service of the box by path.
    const std::optional<quint16> name1 =
        mBox.registerIdOf(QStringLiteral("KX_REG_DS_OUTPUT_1_CUSTOM_NAME"));
    QVERIFY(name1.has_value());
    KxQItem* name = service->itemGet(QStringLiteral("SwitchableOutput/01/Settings/CustomName"));
    QVERIFY(name);
    name->setValue(QStringLiteral("Bilge"));
    QTRY_COMPARE_WITH_TIMEOUT(mBox.registerValue(*name1), QByteArray("Bilge"), kWaitMs);
    const QString minPath = kLimits + QLatin1String("01/Settings/OutputLimitMin");
    const QString maxPath = kLimits + QLatin1String("01/Settings/OutputLimitMax");
    mSim->setValue(minPath, 40.0);
    mController->fullPublishRequest(uid);
    QTRY_COMPARE_WITH_TIMEOUT(limit("01/Settings/OutputLimitMin").toDouble(), 40.0, kWaitMs);
    const auto writesOf = [this](const QString& path) {
        QStringList values;
        for (const GatewaySim::Request& r : mSim->dataRequests())
            if (r.topic == QStringLiteral("W/%1/%2").arg(kGateway, path))
                values.append(QString::fromUtf8(r.payload));
        return values;
    };
    // Committing reads the settings back (and, when one differs, writes
    // and reads once more); each read ends with a fetch.
    const auto restore = [&](int reads) {
        manager.loadSettings(uid, file);
        QTRY_VERIFY_WITH_TIMEOUT(manager.settingsLoaded(), kWaitMs);
        const int before = fetched.count();
        manager.commitSettings();
        QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), before + reads, kWaitMs);
    };
    restore(1);
    QTRY_COMPARE_WITH_TIMEOUT(mBox.registerValue(*name1), QByteArray("Pump"), kWaitMs);
    QCOMPARE(writesOf(minPath), QStringList{QStringLiteral(R"({"value":12.5})")});
    // Only what differed is written.
    QVERIFY(writesOf(maxPath).isEmpty());
    QCOMPARE(mSim->value(minPath).toDouble(), 12.5);
    QCOMPARE(limit("01/Settings/OutputLimitMin").toDouble(), 12.5);
    QVERIFY2(errors.isEmpty(), qPrintable(QString::number(errors.value(0).value(0).toInt())));

    // A gateway that refuses a limit answers nothing: the write is read
    // back, tried once more, and reported; the item shows what the gateway
    // kept, never the file's value.
    mSim->setWriteRefused(maxPath, true);
    mSim->setValue(maxPath, 60.0);
    mController->fullPublishRequest(uid);
    QTRY_COMPARE_WITH_TIMEOUT(limit("01/Settings/OutputLimitMax").toDouble(), 60.0, kWaitMs);
    restore(2);
    QCOMPARE(writesOf(maxPath).size(), 2);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::RestoreFailed));
    QCOMPARE(mSim->value(maxPath).toDouble(), 60.0);
    KxQItem* max = service->itemGet(QStringLiteral("SwitchableOutput/01/Settings/OutputLimitMax"));
    QVERIFY(max);
    QCOMPARE(max->state(), KxQItem::Synchronized);
    QCOMPARE(max->getLocalValue().toDouble(), 60.0);
    mSim->setWriteRefused(maxPath, false);

    // A gateway that has gone quiet answers neither the write nor the read
    // back: the limit ends offline, not showing the value sent.
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Silent);
    max->setValue(90.0);
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(maxPath).size(), 3, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(max->state(), KxQItem::Offline, kWaitMs);
    QVERIFY(max->getLocalValue().toDouble() != 90.0);
    QCOMPARE(mSim->value(maxPath).toDouble(), 60.0);
    mSim->setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
}

QTEST_MAIN(TestLestraneGateway)
#include "tst_lestranegateway.moc"
