// The records of live values in advertisements: each record type decodes to
// the register values of its layout (vectors packed and encrypted by an
// independent script), and a peer's advertised values reach the hub without
// a connection, once per change, age out, and survive a spoofed record
// without losing the stored key.

#include "ble/BleUuids.h"
#include "ble/sim/SimBlePeer.h"
#include "tests/ble/AdvertiserKit.h"
#include "tests/ble/BleTestKit.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QTest>

using namespace bletest;
namespace Rec = AdvertisementRecord;

namespace {

const QString address = QStringLiteral("C0:00:00:00:00:21");
const Rec::Key key = {0xa3, 0xf1, 0xc2, 0xd4, 0xe5, 0xf6, 0x07, 0x18,
                      0x29, 0x3a, 0x4b, 0x5c, 0x6d, 0x7e, 0x8f, 0x90};
const KxBleStorageInterface::Mac mac = {0xc0, 0, 0, 0, 0, 0x21};

struct Vector
{
    QString name;
    QString status;
    QByteArray record;
    QByteArray key;
    QStringList values;
};

QList<Vector> readVectors(const QByteArray& text)
{
    QList<Vector> out;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(';');
        if (f.size() != 5)
            continue;
        out.append({QString::fromUtf8(f[0]), QString::fromLatin1(f[1]), QByteArray::fromHex(f[2]),
                    QByteArray::fromHex(f[3]),
                    QString::fromLatin1(f[4]).split(' ', Qt::SkipEmptyParts)});
    }
    return out;
}

QString statusText(Rec::Status status)
{
    switch (status) {
    case Rec::Status::Decoded:
        return QStringLiteral("decoded");
    case Rec::Status::KeyMismatch:
        return QStringLiteral("keymismatch");
    case Rec::Status::NoKeyCheck:
        return QStringLiteral("nokeycheck");
    default:
        return QStringLiteral("notdecoded");
    }
}

struct Fixture
{
    SimBleAdapter adapter;
    MemoryStore store;
    Recorder hub;
    AdvertiserStack stack{adapter, store};
    int frames = 0;

    explicit Fixture(bool withKey = true)
    {
        store.storeMacAddress(address, mac);
        if (withKey)
            store.storeAdvertisementKey(mac, key);
        stack.setSubscriber(&hub);
        stack.setCtrlSubscriber(&hub);
        adapter.addPeer(QJsonObject{{"address", address}});
        stack.startScan();
    }

    AdvertiserDevice* device() const
    {
        return static_cast<AdvertiserDevice*>(stack.currentDevices().value(address));
    }
    // One advertisement with the product block 10 00 A3 A3 and `record`;
    // returns once the transport has handed it to the device object. Each
    // frame gets its own RSSI, so the transport never merges two frames.
    void advertise(const QByteArray& record)
    {
        ++frames;
        const QByteArray block = QByteArray::fromHex("1000a3a3") + record;
        adapter.advertise(SimBleAdapter::makeInfo(address, QStringLiteral("peer"),
                                                  qint16(-40 - frames),
                                                  {{BleUuids::companyId, block}}, {}));
        QTRY_VERIFY(device() && device()->rssi == qint16(-40 - frames));
    }
    // The values of the hub's notifications from `from` on, as "reg=hex" or "reg-" (unavailable).
    QStringList told(size_t from = 0) const
    {
        QStringList out;
        for (size_t i = from; i < hub.messages.size(); ++i) {
            const Recorded& m = hub.messages[i];
            out.append(QString::asprintf("%04x", m.registerId) +
                       (m.result ? QStringLiteral("-")
                                 : QLatin1Char('=') + QString::fromLatin1(m.data.toHex())));
        }
        return out;
    }
};

QByteArray vectorRecord(const QString& name)
{
    QFile file(tcSourceFile(ADVERTISEMENT_VECTORS_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const Vector& v : readVectors(file.readAll()))
        if (v.name == name)
            return v.record;
    return {};
}

} // namespace

class TestAdvertisedValues : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void vectorsMatchGenerator();
    void publishedOncePerChange();
    void spoofedRecordKeepsStoredKey();
    void recordsWithoutKey();
    void nothingPublishedWhileConnected();
};

void TestAdvertisedValues::decode_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("vectorKey");
    QTest::addColumn<QStringList>("values");
    QFile file(tcSourceFile(ADVERTISEMENT_VECTORS_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<Vector> vectors = readVectors(file.readAll());
    QVERIFY(!vectors.isEmpty());
    for (const Vector& v : vectors)
        QTest::newRow(qPrintable(v.name)) << v.status << v.record << v.key << v.values;
}

// Every record type with its short, long, not-available and edge cases.
void TestAdvertisedValues::decode()
{
    QFETCH(QString, status);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, vectorKey);
    QFETCH(QStringList, values);
    Rec::Key k{};
    std::copy(vectorKey.cbegin(), vectorKey.cend(), k.begin());
    const auto* bytes = reinterpret_cast<const quint8*>(record.constData());
    const Rec::Decoded decoded = Rec::decode(bytes, int(record.size()), &k);
    QCOMPARE(statusText(decoded.status), status);
    QStringList got;
    for (const Rec::Value& v : decoded.values)
        got.append(QString::asprintf("%04x=", v.registerId) +
                   QString::fromLatin1(v.data().toHex()));
    QCOMPARE(got, values);
}

// The checked-in vectors are what the generator writes.
void TestAdvertisedValues::vectorsMatchGenerator()
{
    QProcess probe;
    probe.start(QStringLiteral(TC_DEBIAN_PYTHON3),
                {QStringLiteral("-c"), QStringLiteral("import cryptography")});
    QVERIFY(probe.waitForFinished(60000));
    if (probe.exitCode() != 0)
        QSKIP("python3-cryptography is not installed");
    QProcess python;
    python.start(QStringLiteral(TC_DEBIAN_PYTHON3), {tcSourceFile(ADVERTISEMENT_VECTORS_SCRIPT)});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QFile file(tcSourceFile(ADVERTISEMENT_VECTORS_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(python.readAllStandardOutput(), file.readAll());
}

void TestAdvertisedValues::publishedOncePerChange()
{
    Fixture f;
    const QByteArray solar = vectorRecord(QStringLiteral("1 full"));
    const QByteArray monitor = vectorRecord(QStringLiteral("2 full, aux temperature"));
    QVERIFY(!solar.isEmpty() && !monitor.isEmpty());
    f.advertise(solar);
    const QStringList solarValues = f.told();
    QCOMPARE(solarValues.size(), 7);
    QVERIFY(f.device()->values.ageOutPending());
    const quint16 deviceId = f.hub.messages.front().deviceId;
    QVERIFY(deviceId != KxBleInterface::AnyDeviceId);

    // The same record again says nothing new.
    f.advertise(solar);
    QCOMPARE(f.told().size(), 7);

    // Another type: the old registers are unavailable first, then the new ones
    // come, the battery monitor's state of charge and current among them.
    f.advertise(monitor);
    const QStringList change = f.told(7);
    const QStringList gone = {"0201-", "ed8d-", "ed8f-", "edad-", "edbc-", "edd3-", "edda-"};
    QCOMPARE(change.mid(0, 7), gone);
    QVERIFY(change.contains("0fff=2e22"));     // 87.50 %
    QVERIFY(change.contains("ed8c=0000e0ff")); // -2097152 mA
    QVERIFY(change.contains("eeff=fbffffff")); // 0.5 Ah consumed
    QCOMPARE(f.device()->values.lastRecordType(), quint16(2));
    for (const Recorded& m : f.hub.messages)
        QCOMPARE(m.deviceId, deviceId);

    // 10 s of silence: everything is unavailable; the next record says it all again.
    const size_t before = f.hub.messages.size();
    QVERIFY(QMetaObject::invokeMethod(&f.device()->values, "ageOut"));
    QCOMPARE(f.told(before).size(), change.size() - 7);
    QVERIFY(f.device()->values.cache().isEmpty());
    QVERIFY(!f.device()->values.ageOutPending());
    const size_t aged = f.hub.messages.size();
    f.advertise(monitor);
    QCOMPARE(f.told(aged), change.mid(7));
}

// Records are unauthenticated: one made with another key stops the use of
// the key for the session, but the stored key is kept for the next run, and
// a connection that reports the key brings it back.
void TestAdvertisedValues::spoofedRecordKeepsStoredKey()
{
    Fixture f;
    f.advertise(vectorRecord(QStringLiteral("1 full")));
    QCOMPARE(f.told().size(), 7);
    f.advertise(vectorRecord(QStringLiteral("key-check byte of another key")));
    QCOMPARE(f.told(7).size(), 7);
    for (const QString& v : f.told(7))
        QVERIFY(v.endsWith('-'));
    QVERIFY(!f.device()->values.keyKnown());
    QVERIFY(f.store.keys.contains(MemoryStore::macText(mac)));

    // The genuine record is ignored while the key is not trusted...
    const size_t before = f.hub.messages.size();
    f.advertise(vectorRecord(QStringLiteral("1 full")));
    QCOMPARE(f.hub.messages.size(), before);
    // ...until the peer reports its key again.
    f.device()->values.setAdvertisementKey(key);
    f.advertise(vectorRecord(QStringLiteral("1 full")));
    QCOMPARE(f.told(before).size(), 7);
}

void TestAdvertisedValues::recordsWithoutKey()
{
    Fixture f(false);
    // A product block without a record, and a plain record without a key: nothing at all.
    f.advertise({});
    f.advertise(vectorRecord(QStringLiteral("1 full")));
    QVERIFY(f.hub.messages.empty());
    QVERIFY(!f.device()->values.ageOutPending());
    QCOMPARE(f.device()->values.lastRecordType(), quint16(0));

    // The irradiance sensor's records are not encrypted.
    f.advertise(vectorRecord(QStringLiteral("ff01 L=17, no tail")));
    QCOMPARE(f.told().size(), 6);
    QCOMPARE(f.device()->values.lastRecordType(), quint16(0xFF01));

    // A record too short for an extended type number changes the type and
    // restarts the age-out, but decodes nothing.
    f.advertise(QByteArray::fromHex("ff0000"));
    QCOMPARE(f.told(6).size(), 6);
    QCOMPARE(f.device()->values.lastRecordType(), Rec::NoType);
    QVERIFY(f.device()->values.ageOutPending());
}

// While a link is up or being set up, the link reports the registers.
void TestAdvertisedValues::nothingPublishedWhileConnected()
{
    Fixture f;
    f.advertise({});
    f.device()->controller->connectToDevice();
    QTRY_COMPARE(f.device()->controller->state(), QLowEnergyController::DiscoveredState);
    f.advertise(vectorRecord(QStringLiteral("1 full")));
    QVERIFY(f.hub.messages.empty());
    QVERIFY(f.device()->values.cache().isEmpty());
    QVERIFY(f.device()->values.ageOutPending());
    QCOMPARE(f.device()->values.lastRecordType(), quint16(1));
}

QTEST_MAIN(TestAdvertisedValues)
#include "tst_advertisedvalues.moc"
