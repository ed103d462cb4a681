// What a current product's advertisement says: whether it is one, its mode,
// product id and connectable flag.

#include "ble/BleUuids.h"
#include "ble/DaRaruzAdvertisement.h"
#include "ble/sim/SimBleAdapter.h"

#include <QtTest/QTest>

using Adv = DaRaruzAdvertisement;

namespace {
QBluetoothDeviceInfo advert(const char* makerHex, const QStringList& uuids = {})
{
    QHash<quint16, QByteArray> md;
    if (makerHex)
        md.insert(BleUuids::companyId, QByteArray::fromHex(makerHex));
    QList<QBluetoothUuid> list;
    for (const QString& u : uuids)
        list.append(QBluetoothUuid(u));
    return SimBleAdapter::makeInfo(QStringLiteral("C0:00:00:00:00:01"), QStringLiteral("x"), -60,
                                   md, list);
}
} // namespace

class TestAdvertisement : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestAdvertisement::parse_data()
{
    QTest::addColumn<QBluetoothDeviceInfo>("info");
    QTest::addColumn<int>("modeIn");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("productId");
    QTest::addColumn<bool>("connectable");
    const QString product = QStringLiteral("-880b-425b-b167-81ed6a15e913");
    const QString boot = QStringLiteral("-8614-4bdb-8f54-d8cf510aa17b");
    QTest::newRow("end product block") << advert("10053412") << 0 << true << 2 << 0x1234 << true;
    QTest::newRow("bootloader wins, not connectable")
        << advert("10C23412") << 0 << true << 1 << 0x1234 << false;
    QTest::newRow("gateway4, bits 4-5 ignored")
        << advert("10133412") << 0 << true << 4 << 0x1234 << true;
    QTest::newRow("gateway") << advert("1002cdab99") << 0 << true << 3 << 0xABCD << true;
    QTest::newRow("block of 3 bytes") << advert("100534") << 0 << false << 0 << 0x7777 << false;
    QTest::newRow("other block kind") << advert("11053412") << 0 << false << 0 << 0x7777 << false;
    QTest::newRow("product family uuid")
        << advert(nullptr, {"cd57abcd" + product}) << 0 << true << 2 << 0xABCD << true;
    QTest::newRow("outside the family")
        << advert(nullptr, {"cd580000" + product}) << 0 << false << 0 << 0x7777 << false;
    QTest::newRow("first family uuid wins")
        << advert(nullptr, {"0a2b0042" + boot, "cd551234" + product}) << 0 << true << 1 << 0x0042
        << true;
    QTest::newRow("known mode kept") << advert(nullptr, {"0a2b0042" + boot, "cd551234" + product})
                                     << 2 << true << 2 << 0x7777 << false;
    QTest::newRow("block overrides a known mode")
        << advert("10023412", {"cd571111" + product}) << 4 << true << 3 << 0x1234 << true;
}

void TestAdvertisement::parse()
{
    QFETCH(QBluetoothDeviceInfo, info);
    QFETCH(int, modeIn);
    QFETCH(bool, valid);
    QFETCH(int, mode);
    QFETCH(int, productId);
    QFETCH(bool, connectable);
    QCOMPARE(Adv::validAdvertisement(info), valid);
    Adv::Mode m = Adv::Mode(modeIn);
    quint16 id = 0x7777;
    bool flag = false;
    Adv::parseAdvertisingData(info, m, id, flag);
    QCOMPARE(int(m), mode);
    QCOMPARE(int(id), productId);
    QCOMPARE(flag, connectable);
}

QTEST_GUILESS_MAIN(TestAdvertisement)
#include "tst_advertisement.moc"
