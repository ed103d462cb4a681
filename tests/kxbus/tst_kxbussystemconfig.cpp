// The bus system configuration through its shared library, against the
// simulated JD3 interface and its units on a pty: the start-up read, the
// configuration write and read-back, LED flashing, the system reset, a lost
// reply, an empty bus and the port's release and return. The library keeps
// process-wide state, so the cases run in order on one object.
#include "kxbus_system/KxbusSystemConfig.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemsFromC.h"
#include "tests/sim/KxbusSimulator.h"
#include "tests/sim/RunningClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <memory>

namespace {

constexpr quint32 FirstId = 0x5A000101u;

KxbusSimulator::Unit unit(quint32 id, quint32 versionNumber, quint8 type, quint8 shortId)
{
    KxbusSimulator::Unit u;
    u.id = id;
    u.shortAddress = quint8(id & 0x0F);
    u.versionNumber = versionNumber;
    u.systemType = type;
    u.parallelId = 0x21;
    u.toolsLevel = 1;
    // Invert and charge redundancy, three units expected, phase 1.
    u.config = QByteArray("\x01\x00\x03\x00\x00\x00\x01\x00", 8) + char(shortId);
    return u;
}

QByteArray writeFrame(quint32 id, const QByteArray& config)
{
    QByteArray f("\x0F\x21", 2);
    for (int i = 0; i < 4; ++i)
        f.append(char((id >> (8 * i)) & 0xFF));
    f.append('\x04').append(config);
    f.append(char(KxbusSimulator::busCheckByte(f)));
    return f;
}

} // namespace

class TestKxbusSystemConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpReadsEveryUnit();
    void itemTexts_data();
    void itemTexts();
    void writeConfigChangesAndRereads();
    void refusedWritesLeaveItems();
    void flashLeds();
    void systemReset();
    void lostReplyRecovers();
    void connectZeroReleasesThePort();
    void emptyBusStillServesSystemRequests();

private:
    KxQItem* item(const QString& path) const
    {
        return mRoot.itemGet(QStringLiteral("SystemConfig"))->itemGet(path);
    }
    QVariant value(const QString& path) const
    {
        KxQItem* i = item(path);
        return i ? i->getLocalValue() : QVariant();
    }
    QString text(const QString& path) const
    {
        KxQItem* i = item(path);
        return i ? i->getText() : QString();
    }
    void write(const QString& path, const QVariant& v)
    {
        KxQItem* i =
            mRoot.itemGet(QStringLiteral("SystemConfig"))->itemGetOrCreate(path, true, false);
        QVERIFY(i);
        i->setValue(v);
    }
    // The bus is paced by the program's ticks, which a stall of the test
    // holds back with it: the time allowed is the test's running time.
    bool waitReady(int ms)
    {
        RunningClock t;
        t.start();
        while (t.elapsed() < ms) {
            QTest::qWait(50);
            if (value(QStringLiteral("Status")).toUInt() == 14 &&
                mRoot.itemGet(QStringLiteral("SystemConfig"))
                    ->itemGet(QStringLiteral("NrOfDevices")))
                return true;
        }
        return false;
    }

    KxbusSimulator mSim;
    KxQItem mRoot;
    QList<uint> mStatus;
    std::unique_ptr<KxbusSystemConfig> mConfig;
};

void TestKxbusSystemConfig::initTestCase()
{
    // Added in this order: discovery meets the lowest id first.
    mSim.units = {unit(FirstId, 2612568, 3, 1), unit(FirstId + 1, 2612568, 3, 2),
                  unit(FirstId + 2, 2680568, 4, 3)};
    QVERIFY(mSim.start());
    mConfig = std::make_unique<KxbusSystemConfig>(mSim.portPath(), &mRoot);
    QVERIFY(mRoot.itemGet(QStringLiteral("SystemConfig")));
    QCOMPARE(mRoot.itemGet(QStringLiteral("SystemConfig"))->id(), QStringLiteral("SystemConfig"));
    // The library's bridge is an object of the program's own item tree, one
    // shared library for both: its class is the one this program knows.
    QCOMPARE(mRoot.itemGet(QStringLiteral("SystemConfig"))->itemParent(), &mRoot);
    QVERIFY(
        qobject_cast<KxQItemsFromC*>(mRoot.itemGet(QStringLiteral("SystemConfig"))->producer()));
    // Construction alone: the port name published, nothing sent.
    QCOMPARE(text(QStringLiteral("Interfaces/SerialPort")), mSim.portPath());
    QVERIFY(item(QStringLiteral("Connect")));
    QVERIFY(!item(QStringLiteral("Status")));
    QTest::qWait(200);
    QVERIFY(mSim.received.isEmpty());
}

void TestKxbusSystemConfig::startUpReadsEveryUnit()
{
    write(QStringLiteral("Connect"), 1);
    QCOMPARE(mRoot.itemGet(QStringLiteral("DisconnectSerial"))->getLocalValue().toInt(), 1);
    QCOMPARE(value(QStringLiteral("ConnectionProgress")).toInt(), 1);
    KxQItem* status = item(QStringLiteral("Status"));
    QVERIFY(status);
    QCOMPARE(status->getLocalValue().toUInt(), 10u);
    connect(status, &KxQItem::valueChanged, this, [this](const QVariant& v) {
        if (v.isValid() && (mStatus.isEmpty() || mStatus.last() != v.toUInt()))
            mStatus.append(v.toUInt());
    });
    QVERIFY(waitReady(15000));
    QCOMPARE(mStatus, (QList<uint>{11, 12, 14}));
    QCOMPARE(value(QStringLiteral("NrOfDevices")).toUInt(), 3u);
    QCOMPARE(text(QStringLiteral("Mgmt/ProcessVersion")), QStringLiteral("1.10"));
    // Newest first: the unit found last is Devices/0.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(value(QStringLiteral("Devices/%1/UniqueNumber").arg(i)).toUInt(),
                 FirstId + quint32(2 - i));
    // One bus-block frame after another while nothing is pending.
    const QByteArray block("\x08\x21\x00\x00\x00\x00\x90\x03\x14\x1E", 10);
    QTRY_VERIFY(mSim.received.count(block) >= 3);
}

void TestKxbusSystemConfig::itemTexts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("unique number") << "Devices/2/UniqueNumber"
                                   << "5A000101";
    QTest::newRow("product id") << "Devices/2/ProductId"
                                << "2612";
    QTest::newRow("firmware") << "Devices/2/FirmwareVersion"
                              << "568";
    QTest::newRow("type") << "Devices/2/Type"
                          << "Felmar";
    QTest::newRow("product name") << "Devices/2/ProductName"
                                  << "Felmar 2612";
    QTest::newRow("inverter name") << "Devices/0/ProductName"
                                   << "Alvest Inverter 24/3000";
    QTest::newRow("type 4") << "Devices/0/Type"
                            << "Inverter";
    QTest::newRow("expected units") << "Devices/1/Config/ExpectedDevices"
                                    << "3";
    QTest::newRow("short id") << "Devices/1/Config/ShortId"
                              << "2";
    QTest::newRow("parallel id") << "Devices/1/Config/parallelCompatibilityId"
                                 << "21";
    QTest::newRow("flash") << "Devices/1/FlashLeds"
                           << "False";
    QTest::newRow("status") << "Status"
                            << "Ready";
    QTest::newRow("count") << "NrOfDevices"
                           << "3";
}

void TestKxbusSystemConfig::itemTexts()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QCOMPARE(this->text(path), text);
}

void TestKxbusSystemConfig::writeConfigChangesAndRereads()
{
    mStatus.clear();
    const QString dev = QStringLiteral("Devices/1/");
    write(dev + "Config/ShortId", 300);
    QCOMPARE(text(dev + "Config/ShortId"), QStringLiteral("2C"));
    write(dev + "Config/ExpectedDevices", 300);
    QCOMPARE(text(dev + "Config/ExpectedDevices"), QStringLiteral("12C"));
    write(dev + "Config/RelativePhase", 2);
    // Nothing reaches the unit before the write itself; 0 schedules it too.
    QTest::qWait(200);
    QVERIFY(mSim.units[1].configWrites.isEmpty());
    mSim.received.clear();
    write(dev + "Config/WriteConfig", 0);
    QTRY_VERIFY_WITH_TIMEOUT(mSim.units[1].configWrites.size() == 1, 3000);
    const QByteArray config("\x01\x00\x2C\x01\x00\x00\x02\x00\x2C", 9);
    QCOMPARE(mSim.units[1].configWrites.first(), config);
    QVERIFY(mSim.received.contains(writeFrame(FirstId + 1, config)));
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, (QList<uint>{13, 14}), 5000);
    // The read-back after the write shows the unit's value.
    const int writeAt = int(mSim.received.indexOf(writeFrame(FirstId + 1, config)));
    bool readBack = false;
    for (int i = writeAt; i < mSim.received.size(); ++i)
        readBack = readBack || (mSim.received[i].size() == 8 && mSim.received[i][6] == '\x05');
    QVERIFY(readBack);
    QCOMPARE(value(dev + "Config/WriteConfig").toUInt(), 0u);
    // A value the unit did not take is overwritten by the read-back.
    mSim.units[1].config[8] = '\x07';
    write(dev + "Config/ShortId", 9);
    write(QStringLiteral("Devices/0/Config/WriteConfig"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(mSim.units[2].configWrites.size(), 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("Status")).toUInt(), 14u, 5000);
    QCOMPARE(text(dev + "Config/ShortId"), QStringLiteral("9"));
}

void TestKxbusSystemConfig::refusedWritesLeaveItems()
{
    KxQItem* flash = item(QStringLiteral("Devices/0/FlashLeds"));
    QVERIFY(flash);
    QVERIFY(flash->setValue(QStringLiteral("on")) != 0);
    QVERIFY(flash->setValue(QVariant()) != 0);
    QCOMPARE(flash->getLocalValue().toUInt(), 0u);
}

void TestKxbusSystemConfig::flashLeds()
{
    KxQItem* flash = item(QStringLiteral("Devices/2/FlashLeds"));
    QCOMPARE(flash->setValue(2), 0);
    // Shown only once the frame has gone out.
    QCOMPARE(flash->getLocalValue().toUInt(), 0u);
    QTRY_VERIFY_WITH_TIMEOUT(mSim.units[0].ledsFlashing, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(flash->getLocalValue().toUInt(), 1u, 2000);
    QCOMPARE(flash->getText(), QStringLiteral("True"));
    // A fraction truncates to 0: off.
    QCOMPARE(flash->setValue(0.5), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!mSim.units[0].ledsFlashing, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(flash->getLocalValue().toUInt(), 0u, 2000);
}

void TestKxbusSystemConfig::systemReset()
{
    mStatus.clear();
    const int resets = mSim.unitResets;
    // The pause from the reset's end to the new reading, as the status
    // tells them, not as late as a check finds them.
    QElapsedTimer clock;
    clock.start();
    qint64 resetAt = -1;
    qint64 readingAt = -1;
    KxQItem* status = item(QStringLiteral("Status"));
    QVERIFY(status);
    const QMetaObject::Connection times =
        connect(status, &KxQItem::valueChanged, this, [&](const QVariant& v) {
            if (v.toUInt() == 40 && resetAt < 0)
                resetAt = clock.elapsed();
            else if (v.toUInt() == 12 && resetAt >= 0 && readingAt < 0)
                readingAt = clock.elapsed();
        });
    write(QStringLiteral("SystemReset"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(mSim.unitResets, resets + 1, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(mStatus.contains(40), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(mStatus.contains(12), 8000);
    disconnect(times);
    QVERIFY2(readingAt - resetAt > 4000, qPrintable(QString::number(readingAt - resetAt)));
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, (QList<uint>{40, 12, 14}), 8000);
    QCOMPARE(value(QStringLiteral("SystemReset")).toInt(), 0);
}

void TestKxbusSystemConfig::lostReplyRecovers()
{
    // All five tries of the read-back after a write go unanswered. Never
    // "Ready" while the unit is unread: by then the unit has answered a read
    // since, whatever the time the tries took.
    mStatus.clear();
    const int answered = mSim.configReplies;
    int answeredWhenReady = -1;
    const auto ready = connect(item(QStringLiteral("Status")), &KxQItem::valueChanged, this,
                               [&](const QVariant& v) {
                                   if (v.toUInt() == 14 && answeredWhenReady < 0)
                                       answeredWhenReady = mSim.configReplies;
                               });
    // The item outlives this function, the counts its watcher writes to do not.
    const auto stopWatching = qScopeGuard([&] { disconnect(ready); });
    mSim.dropConfigReplies = 5;
    write(QStringLiteral("Devices/2/Config/WriteConfig"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(mSim.dropConfigReplies, 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(mStatus.contains(14), 5000);
    QVERIFY2(answeredWhenReady > answered, qPrintable(QString::number(answeredWhenReady)));
    QCOMPARE(mStatus.first(), 13u);
    // The chain goes on: a later request is still served.
    write(QStringLiteral("Devices/1/FlashLeds"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(mSim.units[1].ledsFlashing, 3000);
}

void TestKxbusSystemConfig::connectZeroReleasesThePort()
{
    write(QStringLiteral("Connect"), 0);
    QCOMPARE(value(QStringLiteral("ConnectionProgress")).toInt(), 0);
    QTest::qWait(200);
    mSim.received.clear();
    QTest::qWait(400);
    QVERIFY(mSim.received.isEmpty());
    // Writing 0 again to a closed object changes nothing.
    write(QStringLiteral("Connect"), 0);
    mStatus.clear();
    write(QStringLiteral("Connect"), 1);
    QCOMPARE(value(QStringLiteral("ConnectionProgress")).toInt(), 1);
    // A full re-read: the service items stay, Status starts over.
    QTRY_VERIFY_WITH_TIMEOUT(mStatus.contains(10), 3000);
    QVERIFY(waitReady(15000));
    QCOMPARE(value(QStringLiteral("NrOfDevices")).toUInt(), 3u);
}

void TestKxbusSystemConfig::emptyBusStillServesSystemRequests()
{
    mSim.units.clear();
    write(QStringLiteral("ReReadAll"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("NrOfDevices")).toUInt(), 0u, 15000);
    QVERIFY(waitReady(5000));
    mStatus.clear();
    const int resets = mSim.unitResets;
    write(QStringLiteral("SystemReset"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(mSim.unitResets, resets + 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(mStatus, (QList<uint>{40, 12, 14}), 10000);
}

QTEST_MAIN(TestKxbusSystemConfig)
#include "tst_kxbussystemconfig.moc"
