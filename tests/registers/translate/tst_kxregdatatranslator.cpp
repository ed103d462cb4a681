// One device's register translator over a real item tree: reads, notifications,
// alternatives, ipaths, acknowledgements, writes and their refusals, and
// secrets in its log lines.

#include "registers/translate/KxregDataTranslator.h"
#include "tests/registers/translate/KxregTestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using kxregtest::loadDictionary;
using kxregtest::LogCapture;

namespace {

constexpr ushort kProduct = 0xA042;

// Decoders and encoders for records of several fields, one byte each.
QList<QVariant> bytesToInts(const uchar* data, ushort length)
{
    QList<QVariant> out;
    for (int i = 0; i < 4; ++i)
        out.append(i < length && data[i] != 0xFF ? QVariant(int(data[i])) : QVariant());
    return out;
}

QByteArray intsToBytes(const QList<QVariant>& values)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char(i < values.size() && values.at(i).isValid() ? values.at(i).toInt() : 0));
    return out;
}

// Battery id, cell id, voltage (hundredths).
QList<QVariant> cellRecord(const uchar* data, ushort length)
{
    if (length < 4)
        return {QVariant(), QVariant(), QVariant()};
    return {data[0] == 0xFF ? QVariant() : QVariant(int(data[0])),
            data[1] == 0xFF ? QVariant() : QVariant(int(data[1])),
            QVariant(qFromLittleEndian<quint16>(data + 2) / 100.0)};
}

const QByteArray kRegs = R"({"kxregs": [
    {"id": "0x1000", "name": "KX_REG_A", "type": "un16", "scale": 100},
    {"id": "0x0207", "name": "KX_REG_OFF2", "type": "un32"},
    {"id": "0x1001", "name": "KX_REG_OFF", "type": "un8"},
    {"id": "0x031E", "name": "KX_REG_ALARM", "type": "bytearray"},
    {"id": "0x031C", "name": "KX_REG_WARN", "type": "bytearray"},
    {"id": "0x2000", "name": "KX_REG_CELL", "type": "bytearray"},
    {"id": "0x3000", "name": "KX_REG_CMD", "type": "un8", "flags": "command", "onChangeRetrieve": "all"},
    {"id": "0x3001", "name": "KX_REG_CMDONLY", "type": "command", "flags": ["command"]},
    {"id": "0x4000", "name": "KX_REG_W", "type": "un8"},
    {"id": "0x4001", "name": "KX_REG_IDX", "type": "bytearray"},
    {"id": "0x5000", "name": "KX_REG_SET", "type": "un8", "onChangeRetrieve": ["KX_REG_DEP"]},
    {"id": "0x5001", "name": "KX_REG_DEP", "type": "un8"},
    {"id": "0xEC10", "name": "KX_REG_PINCODE", "type": "bytearray12"},
    {"id": "0x001A", "name": "KX_REG_UPDATE_START", "type": "command", "flags": "command"},
    {"id": "0x6000", "name": "KX_REG_DAYPUSH", "type": "bytearray", "flags": ["push"], "push_marker": 1}
]})";

const QByteArray kItems = R"({"items": [
    {"path": "/A", "kxreg": "KX_REG_A"},
    {"path": "/Ttg", "kxreg": {"0x0141": "", "others": "KX_REG_A"}},
    {"path": "/Off", "kxreg": "KX_REG_OFF2&1,KX_REG_OFF&1"},
    {"path": "/Alarm", "kxreg": "KX_REG_ALARM[3]?KX_REG_WARN[3]"},
    {"path": "/Battery/0/Cell/0/Voltage", "ipath": "/Battery/[0]/Cell/[1]/Voltage", "kxreg": "KX_REG_CELL[2]"},
    {"path": "/Cmd", "kxreg": "KX_REG_CMD"},
    {"path": "/CmdOnly", "kxreg": "KX_REG_CMDONLY"},
    {"path": "/W", "kxreg": "KX_REG_W"},
    {"path": "/WMask", "kxreg": "KX_REG_W&4"},
    {"path": "/WMask2", "kxreg": "KX_REG_W&2"},
    {"path": "/WEqual", "kxreg": "KX_REG_W==0"},
    {"path": "/Idx/1", "kxreg": "KX_REG_IDX[1]"},
    {"path": "/Idx/3", "kxreg": "KX_REG_IDX[3]"},
    {"path": "/Set", "kxreg": "KX_REG_SET"},
    {"path": "/Dep", "kxreg": "KX_REG_DEP"},
    {"path": "/PinCode", "kxreg": "KX_REG_PINCODE"},
    {"path": "/Update/Start", "kxreg": "KX_REG_UPDATE_START"},
    {"path": "/Day/Type", "kxreg": "KX_REG_DAYPUSH[0]"},
    {"path": "/Day/Id", "kxreg": "KX_REG_DAYPUSH[1]"},
    {"path": "/Day/A", "kxreg": "KX_REG_DAYPUSH[2]"},
    {"path": "/Day/B", "kxreg": "KX_REG_DAYPUSH[3]"}
]})";

// A bare message carrying `payload` (which must outlive the call).
KxIf::Message message(ushort reg, const QByteArray& payload, qint32 result = 0)
{
    KxIf::Message m;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(payload.constData());
    m.length = quint16(payload.size());
    m.result = result;
    return m;
}

} // namespace

class TestKxregDataTranslator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readRequests();
    void notificationsAndResolution();
    void unsupportedPathsLoggedOnce();
    void failureResultsSetOffline();
    void refusalsCarryNoValue_data();
    void refusalsCarryNoValue();
    void priorityAlternatives();
    void maskAndEqual();
    void ipathInstances();
    void valueAlternatives();
    void onChangeRetrieve();
    void onChangeRetrieveAll();
    void acknowledgements();
    void writes();
    void outOfRangeWriteIsRefused();
    void unsentWritesLeaveStoring_data();
    void unsentWritesLeaveStoring();
    void indexWrites();
    void secretsStayOutOfTheLog();
    void clearDeviceData();
    void pushMarkerChangesLast();

private:
    void publish(ushort reg, const QByteArray& hex, qint32 result = 0)
    {
        const QByteArray payload = QByteArray::fromHex(hex);
        mTranslator->publish(message(reg, payload, result));
    }
    KxQItem* item(const char* path) { return mService->itemGet(QString::fromLatin1(path)); }

    KxregDictionary mDictionary;
    std::unique_ptr<KxQItem> mTop;
    KxQItem* mService = nullptr;
    std::unique_ptr<KxregDataTranslator> mTranslator;
};

void TestKxregDataTranslator::initTestCase()
{
    const KxregDictionaryLoader::Deserializers deser{{0x031E, &bytesToInts},
                                                     {0x031C, &bytesToInts},
                                                     {0x4001, &bytesToInts},
                                                     {0x2000, &cellRecord},
                                                     {0x6000, &bytesToInts}};
    const KxregDictionaryLoader::Serializers ser{{0x4001, &intsToBytes}};
    QVERIFY(loadDictionary(&mDictionary, kRegs, kItems, &deser, &ser));
}

void TestKxregDataTranslator::init()
{
    mTop = std::make_unique<KxQItem>();
    mService = mTop->itemGetOrCreate(QStringLiteral("dev"), false, false);
    mTranslator = std::make_unique<KxregDataTranslator>(mDictionary, mService, kProduct);
}

void TestKxregDataTranslator::cleanup()
{
    mTranslator.reset();
    mTop.reset();
}

void TestKxregDataTranslator::readRequests()
{
    QSignalSpy requests(mTranslator.get(), &KxregDataTranslator::publishRequest);

    // An unserved path passes through Requested to Offline, nothing is sent.
    KxQItem* unknown = mService->itemGetOrCreate(QStringLiteral("/Nope"), true, false);
    QSignalSpy states(unknown, &KxQItem::stateChanged);
    mTranslator->requestValue(unknown, QStringLiteral("/Nope"));
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).at(0).value<KxQItem::State>(), KxQItem::Requested);
    QCOMPARE(unknown->state(), KxQItem::Offline);
    QVERIFY(requests.isEmpty());

    // Both registers of an alternative are asked for, in priority order.
    KxQItem* off = mService->itemGetOrCreate(QStringLiteral("/Off"), true, false);
    mTranslator->requestValue(off, QStringLiteral("/Off"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).at(0).value<uint16_t>(), uint16_t(0x0207));
    QCOMPARE(requests.at(1).at(0).value<uint16_t>(), uint16_t(0x1001));

    // An ipath instance is found through its pattern.
    requests.clear();
    KxQItem* cell =
        mService->itemGetOrCreate(QStringLiteral("/Battery/3/Cell/12/Voltage"), true, false);
    mTranslator->requestValue(cell, QStringLiteral("/Battery/3/Cell/12/Voltage"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).value<uint16_t>(), uint16_t(0x2000));

    // A command is never read: Synchronized without a value.
    requests.clear();
    KxQItem* cmd = mService->itemGetOrCreate(QStringLiteral("/CmdOnly"), true, false);
    mTranslator->requestValue(cmd, QStringLiteral("/CmdOnly"));
    QVERIFY(requests.isEmpty());
    QCOMPARE(cmd->state(), KxQItem::Synchronized);
    QVERIFY(!cmd->getLocalValue().isValid());

    // A product without a register for the path goes Offline.
    KxregDataTranslator other(mDictionary, mService, 0x0141);
    QSignalSpy otherRequests(&other, &KxregDataTranslator::publishRequest);
    KxQItem* ttg = mService->itemGetOrCreate(QStringLiteral("/Ttg"), true, false);
    other.requestValue(ttg, QStringLiteral("/Ttg"));
    QVERIFY(otherRequests.isEmpty());
    QCOMPARE(ttg->state(), KxQItem::Offline);
}

void TestKxregDataTranslator::notificationsAndResolution()
{
    publish(0x1000, "3412");
    QCOMPARE(item("/A")->state(), KxQItem::Synchronized);
    QCOMPARE(item("/A")->getLocalValue().toDouble(), 46.6);
    QCOMPARE(item("/A")->itemProperty("resolution").toDouble(), double(0.01f));
    QCOMPARE(item("/Ttg")->getLocalValue().toDouble(), 46.6);

    // Short payloads decode to not-available values, never past the bytes.
    publish(0x1000, "34");
    QCOMPARE(item("/A")->state(), KxQItem::Synchronized);
    QVERIFY(!item("/A")->getLocalValue().isValid());

    // A register that serves no path changes nothing, and is said once
    // however often the device reports it.
    LogCapture log;
    publish(0x7777, "01");
    publish(0x7777, "02");
    QCOMPARE(log.all.filter(QStringLiteral("KXREG has no associated path: 0x7777")).size(), 1);
    QCOMPARE(log.warnings, QStringList());
}

// Pages bind paths to find out whether a device has them: each unserved path
// is logged once, and the trend paths they probe are no warning at all.
void TestKxregDataTranslator::unsupportedPathsLoggedOnce()
{
    LogCapture log;
    for (const char* path : {"/Nope", "/Nope", "/Trends/0/Config", "/Trends/0/Config"}) {
        KxQItem* item = mService->itemGetOrCreate(QString::fromLatin1(path), true, false);
        mTranslator->requestValue(item, QString::fromLatin1(path));
        QCOMPARE(item->state(), KxQItem::Offline);
    }
    const QStringList warned = log.warnings.filter(QStringLiteral("Unsupported path"));
    QCOMPARE(warned.size(), 1);
    QVERIFY(warned.constFirst().contains(QStringLiteral("/Nope")));
    QCOMPARE(log.all.filter(QStringLiteral("/Trends/0/Config")).size(), 1);
}

void TestKxregDataTranslator::failureResultsSetOffline()
{
    publish(0x1000, "3412");
    for (const qint32 result : {-6, -5, -3, -2, -1, 1}) {
        publish(0x1000, "3412");
        publish(0x1000, "", result);
        QCOMPARE(item("/A")->state(), KxQItem::Offline);
        QVERIFY(!item("/A")->getLocalValue().isValid());
        // The resolution still reaches the item.
        QCOMPARE(item("/A")->itemProperty("resolution").toDouble(), double(0.01f));
    }
    // A value the device does not have yet is no failure.
    publish(0x1000, "", KxIf::Message::NotAvailable);
    QCOMPARE(item("/A")->state(), KxQItem::Synchronized);

    // A write that fails, on the way or as an unknown register, shows the
    // device's last value again and reads it back; only a failed read makes
    // it unknown.
    for (const qint32 result : {-2, qint32(KxIf::Message::UnknownRegister)}) {
        publish(0x1000, "3412");
        item("/A")->produceValue(QVariant(0.36), KxQItem::Storing);
        QSignalSpy reads(mTranslator.get(), &KxregDataTranslator::publishRequest);
        publish(0x1000, "", result);
        QCOMPARE(item("/A")->state(), KxQItem::Requested);
        QVERIFY(qFuzzyCompare(item("/A")->getLocalValue().toDouble(), 46.6));
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.at(0).at(0).value<uint16_t>(), ushort(0x1000));
        publish(0x1000, "", result);
        QCOMPARE(item("/A")->state(), KxQItem::Offline);
        QCOMPARE(reads.size(), 1);
    }
}

void TestKxregDataTranslator::refusalsCarryNoValue_data()
{
    QTest::addColumn<qint32>("result");
    QTest::addColumn<KxQItem::State>("before");
    QTest::addColumn<KxQItem::State>("after");
    QTest::addColumn<QVariant>("value");

    const QVariant held(46.6);
    for (const qint32 result :
         {qint32(KxIf::Message::BadParameter), qint32(KxIf::Message::ReadOnly)}) {
        const QByteArray r = QByteArray::number(result);
        // A refused write waits for the read-back with the value it had.
        QTest::newRow(("write refused " + r).constData())
            << result << KxQItem::Storing << KxQItem::Requested << held;
        QTest::newRow(("read refused " + r).constData())
            << result << KxQItem::Idle << KxQItem::Offline << QVariant();
        QTest::newRow(("value held " + r).constData())
            << result << KxQItem::Synchronized << KxQItem::Synchronized << held;
    }
}

void TestKxregDataTranslator::refusalsCarryNoValue()
{
    QFETCH(qint32, result);
    QFETCH(KxQItem::State, before);
    QFETCH(KxQItem::State, after);
    QFETCH(QVariant, value);

    publish(0x1000, "3412");
    publish(0x4001, "01020304"); // kept for index writes
    item("/A")->setState(before);
    // A refused set echoes what it was sent (0.36); that is not the value.
    publish(0x1000, "2400", result);
    QCOMPARE(item("/A")->state(), after);
    QCOMPARE(item("/A")->getLocalValue().isValid(), value.isValid());
    if (value.isValid())
        QVERIFY(qFuzzyCompare(item("/A")->getLocalValue().toDouble(), value.toDouble()));

    // A refused index write leaves no refused field behind to be written
    // back with the next one: that waits for a fresh read.
    publish(0x4001, "", result);
    QSignalSpy sets(mTranslator.get(), &KxregDataTranslator::setRequest);
    mTranslator->setValue(item("/Idx/1"), 9);
    QCOMPARE(sets.size(), 0);
}

void TestKxregDataTranslator::priorityAlternatives()
{
    LogCapture log;
    // Only the lower-priority register answers at first.
    publish(0x1001, "01");
    QCOMPARE(item("/Off")->getLocalValue(), QVariant(1));
    // The higher-priority one fails: the item keeps the working value.
    publish(0x0207, "", 1);
    QVERIFY(log.contains(
        QStringLiteral("Skipping because state is offline and lower priority is active")));
    QCOMPARE(item("/Off")->state(), KxQItem::Synchronized);
    QCOMPARE(item("/Off")->getLocalValue(), QVariant(1));

    // Once the higher-priority register delivers, the other is ignored.
    publish(0x0207, "00000000");
    QCOMPARE(item("/Off")->getLocalValue(), QVariant(0));
    publish(0x1001, "01");
    QVERIFY(log.contains(QStringLiteral("Skipping because a higher priority kxreg is active")));
    QCOMPARE(item("/Off")->getLocalValue(), QVariant(0));

    // Reading the path again starts the choice anew.
    mTranslator->requestValue(item("/Off"), QStringLiteral("/Off"));
    publish(0x1001, "01");
    QCOMPARE(item("/Off")->getLocalValue(), QVariant(1));
}

void TestKxregDataTranslator::maskAndEqual()
{
    publish(0x4000, "05");
    QCOMPARE(item("/WMask")->getLocalValue(), QVariant(1));
    QCOMPARE(item("/WMask2")->getLocalValue(), QVariant(0));
    QCOMPARE(item("/WEqual")->getLocalValue(), QVariant(0));
    publish(0x4000, "00");
    QCOMPARE(item("/WEqual")->getLocalValue(), QVariant(1));
    QCOMPARE(item("/WMask")->getLocalValue(), QVariant(0));
}

void TestKxregDataTranslator::ipathInstances()
{
    publish(0x2000, "02053412");
    KxQItem* cell = item("/Battery/2/Cell/5/Voltage");
    QVERIFY(cell);
    QCOMPARE(cell->getLocalValue().toDouble(), 46.6);
    // The path of the definition itself is not touched.
    QVERIFY(!item("/Battery/0/Cell/0/Voltage"));

    // An invalid index value produces no item at all.
    LogCapture log;
    publish(0x2000, "02FF3412");
    QCOMPARE(item("/Battery/2")->itemChildCount(), 1);
    QVERIFY(
        log.contains(QStringLiteral("Skipping because of ipath functionality with invalid data:")));
}

void TestKxregDataTranslator::valueAlternatives()
{
    // No alarm values stored: the warning's element alone decides.
    publish(0x031C, "00000007");
    QCOMPARE(item("/Alarm")->getLocalValue(), QVariant(7));
    // A zero alarm element is valid but false: the warning still shows.
    publish(0x031E, "00000000");
    QCOMPARE(item("/Alarm")->getLocalValue(), QVariant(7));
    publish(0x031E, "00000002");
    QCOMPARE(item("/Alarm")->getLocalValue(), QVariant(2));
    // Both zero: the last valid one.
    publish(0x031E, "00000000");
    publish(0x031C, "00000000");
    QCOMPARE(item("/Alarm")->getLocalValue(), QVariant(0));
}

void TestKxregDataTranslator::onChangeRetrieve()
{
    publish(0x5001, "01");
    QCOMPARE(item("/Dep")->state(), KxQItem::Synchronized);

    publish(0x5000, "01"); // first payload: stored, nothing reset
    QCOMPARE(item("/Dep")->state(), KxQItem::Synchronized);
    publish(0x5000, "01"); // unchanged
    QCOMPARE(item("/Dep")->state(), KxQItem::Synchronized);

    // Without hooks every leaf item is a register item and goes Idle.
    publish(0x5000, "02");
    QCOMPARE(item("/Dep")->state(), KxQItem::Idle);
    QCOMPARE(mTranslator->rawPayloads().value(0x5000), QByteArray::fromHex("02"));

    // With hooks the service decides; an item that does not exist is not
    // created for a reset.
    QList<KxQItem*> reset;
    mTranslator->setItemHooks({[](KxQItem*) { return true; },
                               [&reset](KxQItem* i) {
                                   reset.append(i);
                               }});
    publish(0x5000, "03");
    QCOMPARE(reset, QList<KxQItem*>{item("/Dep")});
    item("/Dep")->itemParent()->itemRemoveChild(item("/Dep"));
    publish(0x5000, "04");
    QCOMPARE(reset.size(), 1);
    QVERIFY(!item("/Dep"));
}

void TestKxregDataTranslator::onChangeRetrieveAll()
{
    publish(0x1000, "0100");
    publish(0x4000, "01");
    publish(0x3000, "01"); // the command's own item
    mTranslator->requestValue(mService->itemGetOrCreate(QStringLiteral("/CmdOnly"), true, false),
                              QStringLiteral("/CmdOnly"));
    KxQItem* kept = mService->itemGetOrCreate(QStringLiteral("/W"), true, false);

    QList<KxQItem*> reset;
    mTranslator->setItemHooks({[kept](KxQItem* i) { return i != kept; },
                               [&reset](KxQItem* i) {
                                   reset.append(i);
                                   i->setState(KxQItem::Idle);
                               }});
    // A command counts as changed on every notification.
    publish(0x3000, "01");
    QVERIFY(reset.contains(item("/A")));
    QVERIFY(reset.contains(item("/WMask")));
    QVERIFY(!reset.contains(kept));                         // not resettable
    QVERIFY(!reset.contains(item("/CmdOnly")));             // served by a command only
    QCOMPARE(item("/Cmd")->state(), KxQItem::Synchronized); // the register itself
    QVERIFY(!reset.contains(mService));                     // not a register item
}

void TestKxregDataTranslator::acknowledgements()
{
    publish(0x0002, "1a000200");
    KxQItem* result = item("/Update/StartResult");
    QVERIFY(result);
    QCOMPARE(result->getLocalValue(), QVariant(2));
    QCOMPARE(result->state(), KxQItem::Synchronized);

    // The same result again still notifies.
    QSignalSpy changes(result, &KxQItem::valueChanged);
    publish(0x0002, "1a000200");
    QCOMPARE(changes.size(), 1);

    // Codes are unsigned.
    publish(0x0002, "1a000080");
    QCOMPARE(result->getLocalValue(), QVariant(0x8000));

    // A short acknowledgement is dropped; one for an unknown register logged.
    LogCapture log;
    publish(0x0002, "1a00");
    QCOMPARE(result->getLocalValue(), QVariant(0x8000));
    publish(0x0002, "99990000");
    QVERIFY(log.contains(QStringLiteral("Acked KXREG has no associated path: 0x9999")));
}

void TestKxregDataTranslator::writes()
{
    QSignalSpy sets(mTranslator.get(), &KxregDataTranslator::setRequest);
    KxQItem* w = mService->itemGetOrCreate(QStringLiteral("/W"), true, false);
    mTranslator->setValue(w, QVariant(7));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.at(0).at(0).value<uint16_t>(), uint16_t(0x4000));
    QCOMPARE(sets.at(0).at(1).toByteArray(), QByteArray::fromHex("07"));

    // Mask and Equal atoms write the register's whole value.
    mTranslator->setValue(mService->itemGetOrCreate(QStringLiteral("/WMask"), true, false),
                          QVariant(4));
    QCOMPARE(sets.last().at(1).toByteArray(), QByteArray::fromHex("04"));

    // Scaled registers round.
    mTranslator->setValue(mService->itemGetOrCreate(QStringLiteral("/A"), true, false),
                          QVariant(0.125));
    QCOMPARE(sets.last().at(1).toByteArray().toHex(), QByteArray("0d00"));

    // Unsupported, alternatives, no encoder: nothing is sent.
    sets.clear();
    KxQItem* nope = mService->itemGetOrCreate(QStringLiteral("/Nope"), true, false);
    mTranslator->setValue(nope, QVariant(1));
    QCOMPARE(nope->state(), KxQItem::Offline);
    mTranslator->setValue(mService->itemGetOrCreate(QStringLiteral("/Off"), true, false),
                          QVariant(1));
    mTranslator->setValue(mService->itemGetOrCreate(QStringLiteral("/CmdOnly"), true, false),
                          QVariant(1));
    // An ipath instance cannot be written.
    mTranslator->setValue(
        mService->itemGetOrCreate(QStringLiteral("/Battery/1/Cell/1/Voltage"), true, false),
        QVariant(1));
    QVERIFY(sets.isEmpty());
}

void TestKxregDataTranslator::outOfRangeWriteIsRefused()
{
    publish(0x4000, "05");
    KxQItem* w = item("/W");
    w->setState(KxQItem::Storing);

    QSignalSpy sets(mTranslator.get(), &KxregDataTranslator::setRequest);
    QSignalSpy requests(mTranslator.get(), &KxregDataTranslator::publishRequest);
    LogCapture log;
    mTranslator->setValue(w, QVariant(300));
    QVERIFY(sets.isEmpty()); // never 0x2C
    QVERIFY(log.contains(QStringLiteral("Value out of range")));
    // The item leaves Storing and the device's own value is read back.
    QCOMPARE(w->state(), KxQItem::Requested);
    QCOMPARE(w->getLocalValue(), QVariant(5));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).value<uint16_t>(), uint16_t(0x4000));

    mTranslator->setValue(w, QVariant(-1));
    QVERIFY(sets.isEmpty());
    mTranslator->setValue(mService->itemGetOrCreate(QStringLiteral("/A"), true, false),
                          QVariant(700.0));
    QVERIFY(sets.isEmpty());
}

void TestKxregDataTranslator::unsentWritesLeaveStoring_data()
{
    QTest::addColumn<ushort>("product");
    QTest::addColumn<QString>("path");
    QTest::addColumn<KxQItem::State>("after");
    QTest::addColumn<bool>("valueKept");
    QTest::addColumn<QList<ushort>>("reads");

    // The setting does not exist on this product: the row shows it unavailable.
    QTest::newRow("no register for the product")
        << ushort(0x0141) << "/Ttg" << KxQItem::Offline << false << QList<ushort>{};
    // Refused: the device's own value is read back, through every alternative.
    QTest::newRow("alternative registers")
        << kProduct << "/Off" << KxQItem::Requested << true << QList<ushort>{0x0207, 0x1001};
    QTest::newRow("no encoder") << kProduct << "/Battery/0/Cell/0/Voltage" << KxQItem::Requested
                                << true << QList<ushort>{0x2000};
    // A command has no value to read back.
    QTest::newRow("no encoder, command")
        << kProduct << "/CmdOnly" << KxQItem::Synchronized << false << QList<ushort>{};
}

void TestKxregDataTranslator::unsentWritesLeaveStoring()
{
    QFETCH(ushort, product);
    QFETCH(QString, path);
    QFETCH(KxQItem::State, after);
    QFETCH(bool, valueKept);
    QFETCH(QList<ushort>, reads);

    KxregDataTranslator translator(mDictionary, mService, product);
    KxQItem* target = mService->itemGetOrCreate(path, true, false);
    const QVariant held(3);
    target->produceValue(held, KxQItem::Storing);
    QSignalSpy sets(&translator, &KxregDataTranslator::setRequest);
    QSignalSpy requests(&translator, &KxregDataTranslator::publishRequest);
    translator.setValue(target, QVariant(9));

    QVERIFY(sets.isEmpty());
    QCOMPARE(target->state(), after);
    QCOMPARE(target->getLocalValue(), valueKept ? held : QVariant());
    QList<ushort> asked;
    for (const QList<QVariant>& request : std::as_const(requests))
        asked.append(request.at(0).value<uint16_t>());
    QCOMPARE(asked, reads);
}

void TestKxregDataTranslator::indexWrites()
{
    QSignalSpy sets(mTranslator.get(), &KxregDataTranslator::setRequest);
    QSignalSpy requests(mTranslator.get(), &KxregDataTranslator::publishRequest);

    // Never read: the other fields are unknown, so nothing is written.
    KxQItem* idx3 = mService->itemGetOrCreate(QStringLiteral("/Idx/3"), true, false);
    mTranslator->setValue(idx3, QVariant(9));
    QVERIFY(sets.isEmpty());
    QVERIFY(!mTranslator->kxregValues().contains(0x4001));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).value<uint16_t>(), uint16_t(0x4001));

    // After a read the other fields go back as read.
    publish(0x4001, "01020304");
    mTranslator->setValue(idx3, QVariant(9));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.at(0).at(1).toByteArray().toHex(), QByteArray("01020309"));
    QCOMPARE(mTranslator->kxregValues().value(0x4001).at(3), QVariant(9));
    // The stored list keeps the written value for the next field's write.
    mTranslator->setValue(item("/Idx/1"), QVariant(7));
    QCOMPARE(sets.at(1).at(1).toByteArray().toHex(), QByteArray("01070309"));
}

void TestKxregDataTranslator::secretsStayOutOfTheLog()
{
    LogCapture log;
    KxQItem* pin = mService->itemGetOrCreate(QStringLiteral("/PinCode"), true, false);
    mTranslator->setValue(pin, QVariant(QByteArray("314159271828")));
    publish(0xEC10, QByteArray("271828314159").toHex());
    QCOMPARE(pin->getLocalValue(), QVariant(QByteArray("271828314159")));
    QVERIFY(log.contains(QStringLiteral("To device:")));
    QVERIFY(log.contains(QStringLiteral("From device: ")));
    for (const QString& line : std::as_const(log.all)) {
        QVERIFY2(!line.contains(QLatin1String("314159")) && !line.contains(QLatin1String("271828")),
                 qPrintable(line));
    }
}

void TestKxregDataTranslator::clearDeviceData()
{
    publish(0x4001, "01020304");
    publish(0x5000, "01");
    publish(0x1001, "01");
    QVERIFY(!mTranslator->kxregValues().isEmpty());
    QVERIFY(!mTranslator->rawPayloads().isEmpty());
    QVERIFY(!mTranslator->activeAlternatives().isEmpty());
    mTranslator->clearDeviceData();
    QVERIFY(mTranslator->kxregValues().isEmpty());
    QVERIFY(mTranslator->rawPayloads().isEmpty());
    QVERIFY(mTranslator->activeAlternatives().isEmpty());
}

// A record pushed as the answer to a request names itself by its marker
// element (here a day id at [1], not [0]): whoever watches the marker finds
// every other element of that same record already in place.
void TestKxregDataTranslator::pushMarkerChangesLast()
{
    for (const char* path : {"/Day/Type", "/Day/Id", "/Day/A", "/Day/B"})
        mService->itemGetOrCreate(QString::fromLatin1(path), true, false);
    QList<QVariantList> seen; // type, A, B as the marker changed
    connect(item("/Day/Id"), &KxQItem::valueChanged, this, [this, &seen](const QVariant& id) {
        seen.append({id, item("/Day/Type")->getLocalValue(), item("/Day/A")->getLocalValue(),
                     item("/Day/B")->getLocalValue()});
    });

    publish(0x6000, "0114a0b0");
    publish(0x6000, "0113a1ff");
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), (QVariantList{20, 1, 0xa0, 0xb0}));
    // A field the record lacks is already gone when its day id arrives.
    QCOMPARE(seen.at(1), (QVariantList{19, 1, 0xa1, QVariant()}));
    QCOMPARE(item("/Day/Id")->state(), KxQItem::Synchronized);
}

QTEST_GUILESS_MAIN(TestKxregDataTranslator)
#include "tst_kxregdatatranslator.moc"
