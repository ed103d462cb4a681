// The firmware-update services of both generations on a simulated peer:
// setup until ready, each notification turned into its signal (short and
// unknown ones into errors), the request layouts, the CRC both updaters use,
// and the texts of the update error codes.

#include "ble/dfu/BleUpdaterError.h"
#include "ble/dfu/DfuService.h"
#include "ble/dfu/LegacyDfuService.h"
#include "ble/sim/SimBleService.h"

#include <QtCore/QJsonArray>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using ble::dfu::DfuService;
namespace Legacy = ble::dfu::Legacy;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QString number(DfuService::Status s)
{
    return QString::number(int(s));
}

QString number(Legacy::DfuService::Status s)
{
    return QString::number(int(s));
}

// A service of either generation on a simulated peer, with every signal it
// emits written down as text.
template <typename Wrapper> struct Peer
{
    std::unique_ptr<SimBleService> sim;
    Wrapper* service = nullptr;
    QStringList seen;

    Peer(const QBluetoothUuid& control, const QBluetoothUuid& image, bool notifies = true)
    {
        const QJsonArray characteristics{
            QJsonObject{
                {"uuid", control.toString()},
                {"properties", notifies ? QJsonArray{"write", "notify"} : QJsonArray{"write"}}},
            QJsonObject{{"uuid", image.toString()}, {"properties", QJsonArray{"writeNoResponse"}}}};
        sim = std::make_unique<SimBleService>(Wrapper::ServiceUuid,
                                              SimBleService::characteristicsFromJson(QJsonObject{
                                                  {"characteristics", characteristics}}),
                                              nullptr);
        service = new Wrapper(*sim);
        QObject::connect(service, &Wrapper::error, service, [this](typename Wrapper::Error e) {
            seen << "error " + QString::number(int(e));
        });
    }
};

struct Current : Peer<DfuService>
{
    explicit Current(bool notifies = true)
        : Peer(DfuService::ControlUuid, DfuService::DataUuid, notifies)
    {
        using S = DfuService::Status;
        QObject::connect(service, &DfuService::general, service,
                         [this](S s) { seen << "general " + number(s); });
        QObject::connect(service, &DfuService::startNotify, service,
                         [this](S s, quint8 n, quint8 b) {
                             seen << QStringLiteral("start %1 %2 %3").arg(number(s)).arg(n).arg(b);
                         });
        QObject::connect(service, &DfuService::dataNotify, service, [this](S s, quint32 count) {
            seen << QStringLiteral("data %1 %2").arg(number(s)).arg(count);
        });
        QObject::connect(service, &DfuService::validateNotify, service,
                         [this](S s) { seen << "validate " + number(s); });
        QObject::connect(service, &DfuService::activateNotify, service,
                         [this](S s) { seen << "activate " + number(s); });
        QObject::connect(service, &DfuService::runNotify, service,
                         [this](S s) { seen << "run " + number(s); });
        QObject::connect(service, &DfuService::resetNotify, service,
                         [this](S s) { seen << "reset " + number(s); });
    }
};

struct Older : Peer<Legacy::DfuService>
{
    Older() : Peer(Legacy::DfuService::ControlUuid, Legacy::DfuService::PacketUuid)
    {
        using L = Legacy::DfuService;
        QObject::connect(service, &L::startDfuNotify, service,
                         [this](L::Status s) { seen << "start " + number(s); });
        QObject::connect(service, &L::initPacketNotify, service,
                         [this](L::Status s) { seen << "init " + number(s); });
        QObject::connect(service, &L::imageSendNotify, service,
                         [this](L::Status s) { seen << "image " + number(s); });
        QObject::connect(service, &L::validateNotify, service,
                         [this](L::Status s) { seen << "validate " + number(s); });
        QObject::connect(service, &L::packetNotify, service,
                         [this](quint32 count) { seen << "packets " + QString::number(count); });
    }
};

// Notifies each value in turn; the wrapper's reactions, in order.
template <typename P>
QStringList reactions(P& peer, const QBluetoothUuid& control, const QList<QByteArray>& values)
{
    for (const QByteArray& v : values)
        peer.sim->notify(control, v);
    // A marker behind the values (a one-byte notification, too short for
    // either service): once the peer holds it, every value was delivered.
    const QByteArray marker(1, '\0');
    peer.sim->notify(control, marker);
    if (!QTest::qWaitFor([&] { return peer.sim->characteristic(control).value == marker; }))
        return {QStringLiteral("marker not delivered")};
    QStringList out = peer.seen;
    out.removeLast();
    return out;
}

} // namespace

class TestDfuServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<BleServiceBase::State>(); }
    void currentNotifications_data();
    void currentNotifications();
    void legacyNotifications_data();
    void legacyNotifications();
    void readyOnceAfterDescriptor();
    void controlWithoutNotifyIsAnError();
    void requests();
    void crc16_data();
    void crc16();
    void errorTexts_data();
    void errorTexts();
};

void TestDfuServices::currentNotifications_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("signal");
    QTest::newRow("start, all fields") << hex("10000814") << "start 0 8 20";
    QTest::newRow("start without size") << hex("100004") << "start 0 4 20";
    QTest::newRow("start too short") << hex("1000") << "error 4";
    QTest::newRow("data receipt") << hex("1100c8000100") << "data 0 65736";
    QTest::newRow("data receipt too short") << hex("1100c80001") << "error 4";
    QTest::newRow("validate, CRC error") << hex("1205") << "validate 5";
    QTest::newRow("status beyond the names") << hex("130b") << "activate 11";
    QTest::newRow("status as unsigned byte") << hex("14ff") << "run 255";
    QTest::newRow("reset") << hex("1500") << "reset 0";
    QTest::newRow("general") << hex("0007") << "general 7";
    QTest::newRow("undefined opcode") << hex("0500") << "error 0";
    QTest::newRow("beyond the opcodes") << hex("1600") << "error 0";
}

void TestDfuServices::currentNotifications()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, signal);
    Current peer;
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QCOMPARE(reactions(peer, DfuService::ControlUuid, {value}), QStringList{signal});
}

void TestDfuServices::legacyNotifications_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("start response") << hex("100101") << QStringList{"start 1"};
    QTest::newRow("init response") << hex("100202") << QStringList{"init 2"};
    QTest::newRow("image response") << hex("100301") << QStringList{"image 1"};
    QTest::newRow("validate response") << hex("100405") << QStringList{"validate 5"};
    QTest::newRow("response to an unlisted request") << hex("100601") << QStringList{};
    QTest::newRow("packet receipt") << hex("11c8000000") << QStringList{"packets 200"};
    QTest::newRow("receipt cut short") << hex("11c800") << QStringList{"error 4"};
    QTest::newRow("too short") << hex("1001") << QStringList{"error 4"};
    QTest::newRow("unknown") << hex("120000") << QStringList{"error 0"};
}

void TestDfuServices::legacyNotifications()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, expected);
    Older peer;
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    QCOMPARE(reactions(peer, Legacy::DfuService::ControlUuid, {value}), expected);
}

void TestDfuServices::readyOnceAfterDescriptor()
{
    Current peer;
    QSignalSpy ready(peer.service, &BleServiceBase::stateChanged);
    QTRY_COMPARE(peer.service->state(), BleServiceBase::Available);
    const BleCharacteristic control = peer.sim->characteristic(DfuService::ControlUuid);
    QCOMPARE(control.descriptors.value(0).value, hex("0100"));
    // The owner's own setup call and a second descriptor write change nothing.
    peer.service->getDfuCharacteristics();
    peer.sim->writeDescriptor(control, control.descriptors.value(0), hex("0100"));
    QCOMPARE(reactions(peer, DfuService::ControlUuid, {}), QStringList{});
    QCOMPARE(ready.count(), 1);
}

void TestDfuServices::controlWithoutNotifyIsAnError()
{
    Current peer(false);
    QTRY_COMPARE(peer.seen, QStringList{"error 2"});
    QCOMPARE(peer.service->state(), BleServiceBase::Initial);
}

void TestDfuServices::requests()
{
    QCOMPARE(DfuService::startRequest(45), hex("01002d000000"));
    QCOMPARE(DfuService::validateRequest(0xBEEF), hex("02efbe"));
    QCOMPARE(DfuService::activateRequest(0x030100), hex("0300010300"));
    QCOMPARE(DfuService::runRequest(), hex("04"));
    QCOMPARE(Legacy::DfuService::startRequest(Legacy::DfuService::BootloaderImage), hex("0102"));
    QCOMPARE(Legacy::DfuService::imageSizes(0, 11428, 0), hex("00000000a42c000000000000"));
    QCOMPARE(Legacy::DfuService::initPacket(0x1234), hex("ffffffffffffffff01005a003412"));
    QCOMPARE(Legacy::DfuService::receiptRequest(10), hex("080a00"));
}

void TestDfuServices::crc16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    // The catalogue's check value of CRC-16/CCITT-FALSE.
    QTest::newRow("check value") << QByteArray("123456789") << 0x29B1;
    QTest::newRow("nothing") << QByteArray() << 0xFFFF;
}

void TestDfuServices::crc16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(DfuService::crc16(bytes)), crc);
    // Packet by packet as the updater folds it, the same.
    quint16 folded = 0xFFFF;
    for (int at = 0; at < bytes.size(); at += 4)
        folded = DfuService::crc16(bytes.mid(at, 4), folded);
    QCOMPARE(int(folded), crc);
}

void TestDfuServices::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << "B0 No error.";
    QTest::newRow("unexpected disconnect")
        << 4
        << "B4 The product disconnected unexpectedly. Perhaps the bond information is no longer "
           "valid. Please try again.";
    QTest::newRow("boot loader status 5")
        << 100
        << "B100 An internal error occured (CRC error). Please try again. If you are still "
           "having problems, send a service report to Tamselo Energy.";
    QTest::newRow("downgrade") << 106
                               << "B106 This firmware is too old, make sure you have the latest "
                                  "version and try again.";
    QTest::newRow("between the ranges") << 15 << "B15 Unknown error occurred.";
    QTest::newRow("past the end") << 107 << "B107 Unknown error occurred.";
}

void TestDfuServices::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(BleUpdaterError().description(code), text);
}

QTEST_GUILESS_MAIN(TestDfuServices)
#include "tst_dfuservices.moc"
