// The device service against a simulated peer's: the device-information
// record, the PIN change and PUK reset exchanges and the boot-loader start.

#include "ble/BleUuids.h"
#include "ble/KxService.h"
#include "ble/sim/SimBleService.h"
#include "tests/ble/BleTestKit.h"

#include <QtCore/QJsonArray>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace bletest;

namespace {

QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// bootloader 1.2.3, app 2.5.0, sd 0x0100, product 0xA389, group 0x0004, flags bit 31 and 0
const QByteArray record18 = hexBytes("03020100"
                                     "00050200"
                                     "0001"
                                     "89A3"
                                     "0400"
                                     "01000080");

struct KxPeer
{
    std::unique_ptr<SimBleService> sim;
    KxService* service = nullptr;

    explicit KxPeer(const QByteArray& record, bool withPuk = true, bool pinNotifies = true)
    {
        const QJsonArray notify{"read", "write", "notify"};
        QJsonArray characteristics{
            QJsonObject{{"uuid", BleUuids::kxDeviceInfoUuid.toString()},
                        {"properties", QJsonArray{"read"}},
                        {"value", QString::fromLatin1(record.toHex())}},
            QJsonObject{{"uuid", BleUuids::kxPinCodeUuid.toString()},
                        {"properties", pinNotifies ? notify : QJsonArray{"write"}}},
            QJsonObject{{"uuid", BleUuids::kxStartDfuUuid.toString()},
                        {"properties", QJsonArray{"write"}}}};
        if (withPuk)
            characteristics.append(QJsonObject{{"uuid", BleUuids::kxPukCode24Uuid.toString()},
                                               {"properties", notify},
                                               {"value", "c1c2c3c4c5c6c7c8"}});
        sim = std::make_unique<SimBleService>(BleUuids::kxServiceUuid,
                                              SimBleService::characteristicsFromJson(QJsonObject{
                                                  {"characteristics", characteristics}}),
                                              nullptr);
        service = new KxService(*sim);
    }
    QList<QByteArray> writesTo(const QBluetoothUuid& c) const
    {
        QList<QByteArray> out;
        for (const auto& w : sim->writes)
            if (w.characteristic == c)
                out.append(w.value);
        return out;
    }
    QByteArray notifyState(const QBluetoothUuid& c) const
    {
        return sim->characteristic(c).descriptors.value(0).value;
    }
};

} // namespace

class TestKxService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<BleServiceBase::State>(); }
    void deviceInfo_data();
    void deviceInfo();
    void shortRecordIsReadAgain();
    void missingParts_data();
    void missingParts();
    void crc32_data();
    void crc32();
    void pinChange();
    void pukReset();
    void noPukCharacteristic();
    void startDfu_data();
    void startDfu();
    void writeErrors();
};

void TestKxService::deviceInfo_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<quint32>("bootloader");
    QTest::addColumn<int>("instance");
    QTest::newRow("18 bytes") << record18 << quint32(0x010203) << 0;
    QTest::newRow("instance 2") << record18 + char(2) << quint32(0x010203) << 2;
    QTest::newRow("instance FF") << record18 + char(0xFF) << quint32(0x010203) << 0;
    QByteArray noBootloader = record18;
    noBootloader.replace(0, 4, hexBytes("FFFFFFFF"));
    QTest::newRow("no boot loader") << noBootloader << quint32(0xFFFFFF) << 0;
}

void TestKxService::deviceInfo()
{
    QFETCH(QByteArray, record);
    QFETCH(quint32, bootloader);
    QFETCH(int, instance);
    KxPeer peer(record);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QCOMPARE(peer.service->bootloaderVersion, bootloader);
    QCOMPARE(peer.service->appVersion, quint32(0x020500));
    QCOMPARE(peer.service->prodId, quint16(0xA389));
    QCOMPARE(peer.service->groupId, quint16(4));
    QCOMPARE(peer.service->flags, quint32(0x80000001));
    QCOMPARE(int(peer.service->instance), instance);
}

void TestKxService::shortRecordIsReadAgain()
{
    KxPeer peer(record18.left(17));
    peer.sim->setValue(BleUuids::kxDeviceInfoUuid, record18);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QCOMPARE(peer.service->prodId, quint16(0xA389));

    KxPeer stays(record18.left(17));
    QTRY_VERIFY(stays.sim->state() == QLowEnergyService::RemoteServiceDiscovered);
    QVERIFY(!stays.service->deviceInfoRead);
    QCOMPARE(stays.service->prodId, quint16(0xFFFF));
}

void TestKxService::missingParts_data()
{
    QTest::addColumn<bool>("withPuk");
    QTest::addColumn<bool>("pinNotifies");
    QTest::addColumn<bool>("available");
    QTest::newRow("complete") << true << true << true;
    QTest::newRow("no PUK is fine") << false << true << true;
    QTest::newRow("PIN without notify") << true << false << false;
}

void TestKxService::missingParts()
{
    QFETCH(bool, withPuk);
    QFETCH(bool, pinNotifies);
    QFETCH(bool, available);
    KxPeer peer(record18, withPuk, pinNotifies);
    QTRY_COMPARE(peer.service->state(),
                 available ? BleServiceBase::Available : BleServiceBase::NotAvailable);
}

void TestKxService::crc32_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("check value") << QByteArray("123456789") << quint32(0xCBF43926);
    QTest::newRow("empty") << QByteArray() << quint32(0);
    QTest::newRow("one zero") << QByteArray(1, '\0') << quint32(0xD202EF8D);
}

void TestKxService::crc32()
{
    QFETCH(QByteArray, input);
    QFETCH(quint32, crc);
    QCOMPARE(KxService::crc32(input), crc);
}

void TestKxService::pinChange()
{
    KxPeer peer(record18);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QSignalSpy result(peer.service, &KxService::changePinResult);
    peer.service->changePin(hexBytes("3132333435360000"));
    QTRY_COMPARE(peer.writesTo(BleUuids::kxPinCodeUuid),
                 QList<QByteArray>{hexBytes("3132333435360000")});
    QCOMPARE(peer.notifyState(BleUuids::kxPinCodeUuid), hexBytes("0100"));
    peer.sim->notify(BleUuids::kxPinCodeUuid, hexBytes("02"));
    QTRY_COMPARE(result.count(), 1);
    QCOMPARE(result.first().at(0).value<quint8>(), quint8(2));
    QTRY_COMPARE(peer.notifyState(BleUuids::kxPinCodeUuid), hexBytes("0000"));
}

void TestKxService::pukReset()
{
    KxPeer peer(record18);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QSignalSpy result(peer.service, &KxService::pukResult);
    peer.service->pukCode("0A0B");
    const quint32 crc = KxService::crc32(hexBytes("c1c2c3c4c5c6c7c8"
                                                  "0A0B"));
    const QByteArray answer =
        bytes({int(crc & 0xFF), int((crc >> 8) & 0xFF), int((crc >> 16) & 0xFF), 0});
    QTRY_COMPARE(peer.writesTo(BleUuids::kxPukCode24Uuid), QList<QByteArray>{answer});
    // The echo of the challenge read is not the answer.
    peer.sim->notify(BleUuids::kxPukCode24Uuid, hexBytes("c1c2c3c4c5c6c7c8"));
    peer.sim->notify(BleUuids::kxPukCode24Uuid, hexBytes("00"));
    QTRY_COMPARE(result.count(), 1);
    QCOMPARE(result.first().at(0).value<quint8>(), quint8(0));
    QTRY_COMPARE(peer.notifyState(BleUuids::kxPukCode24Uuid), hexBytes("0000"));
}

void TestKxService::noPukCharacteristic()
{
    KxPeer peer(record18, false);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QSignalSpy result(peer.service, &KxService::pukResult);
    peer.service->pukCode("0A0B");
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().at(0).value<quint8>(), KxService::NoPukCharacteristic);
    QVERIFY(peer.sim->writes.isEmpty());
}

void TestKxService::startDfu_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << true << QByteArray(1, '\0');
    QTest::newRow("keyed") << false << hexBytes("510a4053f95d31c425a583473a4bced0");
}

void TestKxService::startDfu()
{
    QFETCH(bool, plain);
    QFETCH(QByteArray, written);
    KxPeer peer(record18);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QSignalSpy done(peer.service, &KxService::startDfuWritten);
    peer.service->startDfu(plain);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toBool(), plain);
    QCOMPARE(peer.writesTo(BleUuids::kxStartDfuUuid), QList<QByteArray>{written});
}

void TestKxService::writeErrors()
{
    KxPeer peer(record18);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QSignalSpy failed(peer.sim.get(), &BleService::errorOccurred);
    peer.sim->failNextWrite();
    peer.service->startDfu(true);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(peer.service->state(), BleServiceBase::Available);
    // The same error after a PIN write makes the service unusable.
    KxPeer pin(record18);
    QTRY_COMPARE(pin.service->state(), BleServiceBase::Available);
    pin.sim->failNextWrite();
    pin.service->changePin(hexBytes("31"));
    QTRY_COMPARE(pin.service->state(), BleServiceBase::NotAvailable);
}

QTEST_GUILESS_MAIN(TestKxService)
#include "tst_kxservice.moc"
