// The search for a quick-connect link's product or installation over the
// real item tree, while services appear and their values change.
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "security/quickconnect/QuickConnectFromQR.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

constexpr int kWaitMs = 10000;
const QString kSerial = QStringLiteral("HQ2217ABCDE");
const QString kPortalParent = QStringLiteral("com.duraraverodiz.swinterface.mqtt_qpn_7");

// One service below the root; an invalid value leaves the item out.
struct Service
{
    QString uid;
    QString name;
    QString connection;
    QVariant connectable;
    QVariant productId;
    QString parent;
};

KxQItem* addService(const Service& s)
{
    KxQItem* root = KxQItems::getRoot();
    KxQItem* service = root->itemGetOrCreate(s.uid, false, false);
    if (!s.name.isNull())
        service->itemGetOrCreateAndProduce(QStringLiteral("CustomName"), s.name);
    if (!s.connection.isNull())
        service->itemGetOrCreateAndProduce(QStringLiteral("Mgmt/Connection"), s.connection);
    if (s.connectable.isValid())
        service->itemGetOrCreateAndProduce(QStringLiteral("Connectable"), s.connectable);
    if (s.productId.isValid())
        service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), s.productId);
    if (!s.parent.isNull())
        service->itemGetOrCreate(QStringLiteral("Interfaces/ParentDevice"))
            ->produceValue(s.parent, KxQItem::Synchronized);
    return service;
}

void clearTree()
{
    KxQItem* root = KxQItems::getRoot();
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
}

} // namespace

Q_DECLARE_METATYPE(QList<Service>)

class TestQuickConnectSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { clearTree(); }
    void localSearch_data();
    void localSearch();
    void localSearchFollowsTheTree();
    void remoteSearch();

private:
    // Waits until no pass is pending: the outcome of the tree as it is.
    bool settle();

    std::unique_ptr<QuickConnectFromQR> mQc;
};

void TestQuickConnectSearch::init()
{
    mQc = std::make_unique<QuickConnectFromQR>(QStringLiteral("short.test"));
}

bool TestQuickConnectSearch::settle()
{
    // A pass is queued behind the change that asked for it; one more queued
    // call runs after it.
    bool done = false;
    QMetaObject::invokeMethod(
        this, [&done] { done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return done; }, kWaitMs);
}

void TestQuickConnectSearch::localSearch_data()
{
    QTest::addColumn<QList<Service>>("services");
    QTest::addColumn<bool>("connectable");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("productId");

    const QString ble = QStringLiteral("Bluetooth LE");
    const QString name = QStringLiteral("Charger ") + kSerial.toLower();
    QTest::newRow("over Bluetooth, connectable, name in other case")
        << QList<Service>{{"ble1", name, ble, true, 41920, {}}} << true << "ble1"
        << "41920";
    QTest::newRow("also over USB: the Bluetooth one")
        << QList<Service>{{"a_usb", name, "USB", true, 41920, {}},
                          {"ble1", name, ble, true, 41920, {}}}
        << true << "ble1"
        << "41920";
    QTest::newRow("seen but not connectable")
        << QList<Service>{{"ble1", name, ble, false, 41920, {}}} << false << "ble1"
        << "41920";
    QTest::newRow("another product id: the device's")
        << QList<Service>{{"ble1", name, ble, true, 777, {}}} << true << "ble1"
        << "777";
    QTest::newRow("not seen") << QList<Service>{{"ble1", "Charger HQ1", ble, true, 41920, {}}}
                              << false << ""
                              << "41920";
    QTest::newRow("portal service with the serial in its name")
        << QList<Service>{{"gw", name, ble, true, 41920, kPortalParent}} << false << ""
        << "41920";
}

// A completed pass always finds "something": the device and whether it can
// be connected now, or that it is not around.
void TestQuickConnectSearch::localSearch()
{
    QFETCH(QList<Service>, services);
    QFETCH(bool, connectable);
    QFETCH(QString, uid);
    QFETCH(QString, productId);
    for (const Service& s : services)
        addService(s);
    mQc->setSerialNumber(kSerial);
    mQc->setProductId(QStringLiteral("41920"));
    emit mQc->startDiscovery();
    QVERIFY(settle());
    QVERIFY(mQc->deviceFound());
    QCOMPARE(mQc->deviceConnectable(), connectable);
    QCOMPARE(mQc->deviceUniqueId(), uid);
    QCOMPARE(mQc->productId(), productId);
}

// Values that arrive and services that appear during the search change its
// outcome; a burst of changes costs one pass; after the reset nothing more
// runs.
void TestQuickConnectSearch::localSearchFollowsTheTree()
{
    KxQItem* usb = addService({"usb", kSerial, "USB", true, 41920, {}});
    mQc->setSerialNumber(kSerial);
    emit mQc->startDiscovery();
    QVERIFY(settle());
    QVERIFY(mQc->deviceFound());
    QVERIFY(!mQc->deviceConnectable());

    // Seen over Bluetooth, but whether it is connectable is not known yet.
    KxQItem* ble = addService({"ble", kSerial, "Bluetooth", {}, 41920, {}});
    KxQItem* connectable = ble->itemGetOrCreate(QStringLiteral("Connectable"), true, false);
    QVERIFY(settle());
    QCOMPARE(mQc->deviceUniqueId(), QStringLiteral("ble"));
    QVERIFY(!mQc->deviceConnectable());

    const int before = mQc->passesRun();
    connectable->produceValue(true);
    usb->itemGet(QStringLiteral("CustomName"))->produceValue(QStringLiteral("renamed"));
    QTRY_VERIFY_WITH_TIMEOUT(mQc->deviceConnectable(), kWaitMs);
    QVERIFY(settle());
    QCOMPARE(mQc->passesRun(), before + 1);

    // No longer in range.
    connectable->produceValue(false);
    QTRY_VERIFY_WITH_TIMEOUT(!mQc->deviceConnectable(), kWaitMs);

    mQc->resetUrl();
    QVERIFY(settle());
    const int afterReset = mQc->passesRun();
    connectable->produceValue(true);
    addService({"ble2", kSerial, "Bluetooth", true, 41920, {}});
    QVERIFY(settle());
    QCOMPARE(mQc->passesRun(), afterReset);
    QVERIFY(!mQc->deviceFound());
    QVERIFY(mQc->deviceUniqueId().isEmpty());
}

// The installation is found once its gateway's portal id is known, then the
// device below it once it shows up.
void TestQuickConnectSearch::remoteSearch()
{
    KxQItem* gateway = addService({"gw", {}, {}, {}, 0xA3C0, kPortalParent});
    addService({"other", {}, {}, {}, 1, kPortalParent})
        ->itemGetOrCreateAndProduce(QStringLiteral("QpnId"), QStringLiteral("beef"));
    QSignalSpy installation(mQc.get(), &QuickConnectFromQR::remoteInstallationChanged);
    QSignalSpy device(mQc.get(), &QuickConnectFromQR::deviceUniqueIdChanged);
    mQc->setRemoteInstallationId(QStringLiteral("c0ffee"));
    mQc->setSerialNumber(QStringLiteral("hq999"));
    emit mQc->startDiscovery();
    QVERIFY(settle());
    QVERIFY(!mQc->installationFound());
    QVERIFY(!mQc->deviceFound());

    gateway->itemGet(QStringLiteral("QpnId"))->produceValue(QStringLiteral("c0ffee"));
    QTRY_VERIFY_WITH_TIMEOUT(mQc->installationFound(), kWaitMs);
    QCOMPARE(mQc->remoteInstallation(), QStringLiteral("gw"));
    QCOMPARE(mQc->installationProductId(), QStringLiteral("41920"));
    QCOMPARE(installation.size(), 1);
    QVERIFY(device.isEmpty());

    KxQItem* dev = addService({"zdev", {}, {}, {}, 0x0300, {}});
    dev->itemGetOrCreateAndProduce(QStringLiteral("Serial"), QString());
    QVERIFY(settle());
    QVERIFY(mQc->deviceUniqueId().isEmpty());
    dev->itemGet(QStringLiteral("Serial"))->produceValue(QStringLiteral("HQ999"));
    QTRY_COMPARE_WITH_TIMEOUT(mQc->deviceUniqueId(), QStringLiteral("zdev"), kWaitMs);
    QCOMPARE(mQc->productId(), QStringLiteral("768"));
    QCOMPARE(installation.size(), 1);
}

QTEST_GUILESS_MAIN(TestQuickConnectSearch)
#include "tst_quickconnectsearch.moc"
