// The Bluetooth networking page of a converter that is a member of a
// network, as the program opens it over the real scanner, hub and item
// service, with the serial simulator sending the in-range, received and
// transmitted lists as the device lays them out. The network keys live in the
// product store's file under the key of a keychain of this run alone.
#include "security/NetworkKeyStore.h"
#include "security/PinManager.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QJSValue>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
const QString kKeyA = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kKeyB = QStringLiteral("f0e1d2c3b4a5968778695a4b3c2d1e0f");

QByteArray bytesOf(const QVariant& value)
{
    return value.toByteArray();
}

// The lines a member's card shows, in order.
QStringList featureLines(QQuickItem* card)
{
    QStringList out;
    auto* column = card->findChild<QQuickItem*>(QStringLiteral("featureLines"));
    if (!column)
        return {QStringLiteral("<no featureLines>")};
    for (QQuickItem* line : column->childItems()) {
        const QVariant data = line->property("modelData");
        if (data.isValid() && line->isVisible())
            out << data.value<QJSValue>().property(QStringLiteral("description")).toString();
    }
    return out;
}

} // namespace

class TestBleNetworkingE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestBleNetworkingE2e() : ScannedDeviceFixture(QStringLiteral("blenetworking")) {}

private slots:
    void initTestCase();
    void inRangeCardsShowTheStoredProduct();
    void leaveThenJoinAStoredNetwork();
    void cleanupTestCase();

private:
    QQuickItem* inRangeCard(int index) const;
    QObject* networksDialog() const;
    QQuickItem* networkRow(QObject* dialog, int index) const;
    QStringList networkLabels(QObject* dialog) const;

    std::unique_ptr<SimulatorControl> m_control;
    std::unique_ptr<PinManager> m_pins;
    std::unique_ptr<NetworkKeyStore> m_networks;
    QQuickItem* m_page = nullptr;
    QQuickItem* m_networking = nullptr;
    QObject* m_items = nullptr;
};

void TestBleNetworkingE2e::initTestCase()
{
    QString error =
        openDevice(QStringLiteral("tst_blenetworking_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(700, 900));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The monitor heard 6 s ago was stored under a serial with its week; two
    // networks are stored already, encrypted under the keychain's key.
    m_backend->productDb->syncProduct(QStringLiteral("HQ2407MON01"), 0xA389,
                                      QStringLiteral("Aft monitor"));
    m_pins = std::make_unique<PinManager>(*m_backend->productDb);
    m_networks = std::make_unique<NetworkKeyStore>(*m_backend->productDb);
    m_networks->follow(*m_pins);
    QTRY_VERIFY_WITH_TIMEOUT(m_pins->keyState() != PinManager::KeyState::Loading, FindTimeoutMs);
    QCOMPARE(m_pins->keyState(), PinManager::KeyState::Ready);
    QVERIFY(m_networks->syncNetwork(QStringLiteral("1a2b"), kKeyA, QStringLiteral("Anchor")));
    QVERIFY(m_networks->syncNetwork(QStringLiteral("3c4d"), kKeyB, QStringLiteral("Van")));
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("NetworkKeyStore"),
                                                         m_networks.get());

    error = openLivePage("PageBuckBoost", FindTimeoutMs, &m_page, &m_items);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("bleNetworkCapable").toBool(), FindTimeoutMs);
    closeDrawer(m_page);

    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(
        ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("networkingRow")), FindTimeoutMs);
    m_networking = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("networkingRow"),
        QStringLiteral("qrc:/qml/devicesettings/PageSettingsBleNetworking.qml"));
    QVERIFY(m_networking);
}

void TestBleNetworkingE2e::cleanupTestCase()
{
    m_networking = nullptr;
    m_page = nullptr;
    m_items = nullptr;
    m_control.reset();
    stopRun();
    m_networks.reset();
    m_pins.reset();
}

QQuickItem* TestBleNetworkingE2e::inRangeCard(int index) const
{
    auto* column = m_networking->findChild<QQuickItem*>(QStringLiteral("inRangeColumn"));
    if (!column)
        return nullptr;
    const QList<QQuickItem*> children = column->childItems();
    for (QQuickItem* child : children) {
        const QVariant at = child->property("deviceIndex");
        if (at.isValid() && at.toInt() == index)
            return child;
    }
    return nullptr;
}

QObject* TestBleNetworkingE2e::networksDialog() const
{
    return m_networking->findChild<QObject*>(QStringLiteral("networksDialog"));
}

QQuickItem* TestBleNetworkingE2e::networkRow(QObject* dialog, int index) const
{
    auto* list = dialog->findChild<QQuickItem*>(QStringLiteral("networksList"));
    if (!list)
        return nullptr;
    QMetaObject::invokeMethod(list, "forceLayout");
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, index));
    return row;
}

QStringList TestBleNetworkingE2e::networkLabels(QObject* dialog) const
{
    auto* list = dialog->findChild<QQuickItem*>(QStringLiteral("networksList"));
    QStringList out;
    for (int i = 0; list && i < list->property("count").toInt(); ++i) {
        QQuickItem* row = networkRow(dialog, i);
        QQuickItem* label =
            row ? ScannedDeviceBackend::visibleItem(row, QStringLiteral("label")) : nullptr;
        out << (label ? label->property("text").toString() : QStringLiteral("<no row>"));
    }
    return out;
}

// The device's own 33-byte registers: three members, entry 0 the converter
// itself. The monitor's address text "HQ24wwMON01" finds the stored product
// "HQ2407MON01", whose name the card shows; heard 6 s ago, it wears the
// orange "6s" tab. The charger's address carries no year and no product
// matches it, so its card names the family and shows the address.
void TestBleNetworkingE2e::inRangeCardsShowTheStoredProduct()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_networking->property("isNetworking").toBool(), FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_networking->property("inRangeCount").toInt(), 3, FindTimeoutMs);

    QQuickItem* monitor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((monitor = inRangeCard(1)) && monitor->isVisible(), FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        ScannedDeviceBackend::visibleText(monitor, QStringLiteral("nameLine")),
        QStringLiteral("Aft monitor"), FindTimeoutMs);
    QCOMPARE(ScannedDeviceBackend::visibleText(monitor, QStringLiteral("serialLine")),
             QStringLiteral("HQ2407MON01"));
    auto* tab = monitor->findChild<QQuickItem*>(QStringLiteral("timeTab"));
    QVERIFY(tab);
    QTRY_VERIFY(tab->isVisible());
    QCOMPARE(tab->property("color").value<QColor>(), QColor(QStringLiteral("#f29627")));
    QStringList tabTexts;
    for (QQuickItem* child : tab->childItems()) {
        if (child->isVisible())
            tabTexts << child->property("text").toString();
    }
    QCOMPARE(tabTexts, QStringList{QStringLiteral("6s")});
    QVERIFY(ScannedDeviceBackend::visibleItem(monitor, QStringLiteral("signalBars")));

    QQuickItem* other = inRangeCard(2);
    QVERIFY(other);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(other, QStringLiteral("serialLine")),
                 QStringLiteral("HQyywwCHG02"));
    QVERIFY(!other->findChild<QQuickItem*>(QStringLiteral("timeTab"))->isVisible());

    // The converter's own card: what it takes from the monitor, that it
    // charges in step with the charger (parallel operation, 0xEC3E) and what
    // it sends, from the received and transmitted lists.
    auto* own = m_networking->findChild<QQuickItem*>(QStringLiteral("thisDeviceCard"));
    QVERIFY(own);
    QTRY_COMPARE_WITH_TIMEOUT(
        featureLines(own),
        (QStringList{QStringLiteral("Using ouput battery current sense from:<br>"
                                    "Aft monitor - HQ2407MON01"),
                     QStringLiteral("Synchronised charging"),
                     QStringLiteral("Transmitting battery voltage and temperature sense")}),
        FindTimeoutMs);
    // The own card stands below the membership card, not over it.
    auto* slot = m_networking->findChild<QQuickItem*>(QStringLiteral("networkCardSlot"));
    QVERIFY(slot);
    QVERIFY2(slot->height() > 100, qPrintable(QString::number(slot->height())));
    QVERIFY(own->mapToItem(slot, QPointF(0, 0)).y() >= slot->height());
    shot(QStringLiteral("inrange"));
}

// Leaving writes the all-ones id and key; the stored list then offers both
// networks. One is removed through its row's confirm pane, which takes it out
// of the store's file too; OK on the other hands its id and key back as 2
// and 16 bytes, and they reach the converter in that order, before the name.
void TestBleNetworkingE2e::leaveThenJoinAStoredNetwork()
{
    m_control->clearWriteLog();
    auto* leave = ScannedDeviceBackend::visibleItem(m_networking, QStringLiteral("leaveButton"));
    QVERIFY(leave);
    QMetaObject::invokeMethod(leave, "clicked");
    QTRY_VERIFY2_WITH_TIMEOUT(!m_networking->property("isNetworking").toBool(),
                              qPrintable(m_control->writeLog().join(QLatin1Char(' '))),
                              FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_BLE_NETWORK_ID", QByteArray(2, char(0xFF))),
                     logLine("KX_REG_BLE_NETWORK_KEY", QByteArray(16, char(0xFF))),
                     logLine("KX_REG_BLE_NETWORK_NAME", QByteArray())}),
        FindTimeoutMs);

    QQuickItem* join = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (join = ScannedDeviceBackend::visibleItem(m_networking, QStringLiteral("joinButton"))),
        FindTimeoutMs);
    QMetaObject::invokeMethod(join, "clicked");
    QObject* dialog = networksDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QSignalSpy selected(dialog, SIGNAL(networkSelected(QVariant, QVariant, QVariant)));

    // Rows by name, the network the converter was in among them. Remove
    // Anchor, choose Van.
    QQuickItem* first = networkRow(dialog, 0);
    QVERIFY(first);
    QCOMPARE(networkLabels(dialog),
             (QStringList{QStringLiteral("Anchor (1a2b)"), QStringLiteral("Boat (5a6b)"),
                          QStringLiteral("Van (3c4d)")}));
    QQuickItem* remove = ScannedDeviceBackend::visibleItem(first, QStringLiteral("deleteArea"));
    QVERIFY(remove);
    m_backend->click(remove);
    auto* pane = first->findChild<QQuickItem*>(QStringLiteral("confirmPane"));
    QVERIFY(pane);
    QTRY_COMPARE(pane->x(), 0.0);
    shot(QStringLiteral("remove"));
    QQuickItem* confirm = ScannedDeviceBackend::visibleItem(first, QStringLiteral("confirmRemove"));
    QVERIFY(confirm);
    m_backend->click(confirm);
    QTRY_VERIFY(!m_networks->checkNetworkExists(QStringLiteral("1a2b")));
    QVERIFY(!m_backend->productDb->checkNetworkExists(QStringLiteral("1a2b")));
    QVERIFY(m_backend->productDb->checkNetworkExists(QStringLiteral("3c4d")));

    QTRY_COMPARE(networkLabels(dialog),
                 (QStringList{QStringLiteral("Boat (5a6b)"), QStringLiteral("Van (3c4d)")}));
    QQuickItem* van = networkRow(dialog, 1);
    QVERIFY(van);
    m_backend->click(ScannedDeviceBackend::visibleItem(van, QStringLiteral("label")));
    QCOMPARE(dialog->property("currentIndex").toInt(), 1);
    m_control->clearWriteLog();
    QQuickItem* ok = ScannedDeviceBackend::okButton(dialog);
    QVERIFY(ok);
    m_backend->click(ok);
    QTRY_COMPARE(selected.count(), 1);
    const QByteArray id = bytesOf(selected.at(0).at(0));
    const QByteArray key = bytesOf(selected.at(0).at(1));
    QCOMPARE(id, QByteArray::fromHex("3c4d"));
    QCOMPARE(key, QByteArray::fromHex(kKeyB.toLatin1()));
    QCOMPARE(selected.at(0).at(2).toString(), QStringLiteral("Van"));

    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog().size(), 3, FindTimeoutMs);
    QCOMPARE(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_BLE_NETWORK_ID", id), logLine("KX_REG_BLE_NETWORK_KEY", key),
                     logLine("KX_REG_BLE_NETWORK_NAME", QByteArrayLiteral("Van"))}));
    // The converter confirms the three writes in the order they went out, so
    // the name's confirmation comes last: once the page has it, the id and
    // key are in too.
    QTRY_COMPARE_WITH_TIMEOUT(m_networking->property("networkName").toString(),
                              QStringLiteral("Van"), FindTimeoutMs);
    QVERIFY(m_networking->property("isNetworking").toBool());
}

QTEST_MAIN(TestBleNetworkingE2e)
#include "tst_blenetworking_e2e.moc"
