// The trends manager's own arithmetic and its trends object: timing across
// reboots, gap joining, sample decoding, the push plan, and the trends JSON
// as settings files and backups carry it.
#include "platform/kxqitems/KxQItem.h"
#include "settings/CompressedFile.h"
#include "tests/qml/SourceFile.h"
#include "trends/TrendsManager.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cmath>
#include <limits>

using Gap = GapsDataClass::GapData;
using Plan = QList<QPair<quint32, uchar>>;
using ValueMap = QMap<qint64, float>;

namespace {

// The value fits in 32 bits, so quint32(B) in the tuples loses nothing, while offsets such as B -
// 200 are worked out in 64 bits.
constexpr qint64 B = 1700000000; // the active tuple's UTC time
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Builds a register definition that carries only the keys given. A null or undefined argument
// leaves its key out altogether, so a row without a scale tests an absent key and not a null one.
QJsonObject definition(const char* type, const QJsonValue& scale = QJsonValue(),
                       const QJsonValue& displayDecimals = QJsonValue())
{
    QJsonObject o{{QStringLiteral("type"), QLatin1String(type)}};
    if (!scale.isUndefined() && !scale.isNull())
        o.insert(QStringLiteral("scale"), scale);
    if (!displayDecimals.isUndefined() && !displayDecimals.isNull())
        o.insert(QStringLiteral("display_decimals"), displayDecimals);
    return o;
}

// Compares element by element because NaN never equals itself under ==, yet two NaNs in the same
// place must count as a match here. Other values may differ by up to 1e-4, which absorbs the
// rounding in results such as 300 - 273.15. The size check comes first, so b.at(i) stays in range.
bool sameFloats(const QList<float>& a, const QList<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::isnan(a.at(i)) != std::isnan(b.at(i)))
            return false;
        if (!std::isnan(a.at(i)) && std::fabs(a.at(i) - b.at(i)) > 1e-4f)
            return false;
    }
    return true;
}

// A version-2 trends object with two registers and three replies.
QJsonObject trendsV2()
{
    // The hex holds little-endian samples, newest first: timeRef is the time of the first sample
    // and each later one is interval seconds older. For e204e004 at 200000 with interval 60,
    // 0x04E2 = 1250 belongs to 200000 and 0x04E0 = 1248 to 199940.
    const auto burst = [](const char* hex, qint64 ref, qint64 interval) {
        return QJsonObject{
            {QStringLiteral("data"), QString::fromLatin1(QByteArray::fromHex(hex).toBase64())},
            {QStringLiteral("timeRef"), ref},
            {QStringLiteral("interval"), interval}};
    };
    // Register "0" has two replies that join without a hole: the first covers 200000 and 199940,
    // the second starts at 199880. The keys are the positions of the registers in kxreg_map,
    // written as text.
    QJsonObject bursts{
        {QStringLiteral("0"),
         QJsonObject{{QStringLiteral("kxregId"), QStringLiteral("0xED8D")},
                     {QStringLiteral("extra"), QJsonObject()},
                     {QStringLiteral("burstData"),
                      QJsonArray{burst("e204e004", 200000, 60), burst("de04", 199880, 60)}}}},
        {QStringLiteral("1"),
         QJsonObject{{QStringLiteral("kxregId"), QStringLiteral("0xEC88")},
                     {QStringLiteral("extra"),
                      QJsonObject{{QStringLiteral("temperatureUnit"), QStringLiteral("tempc")}}},
                     {QStringLiteral("burstData"), QJsonArray{burst("d007", 200000, 60)}}}}};
    // Reboots and tuples are listed oldest first on purpose, since the round-trip test expects
    // them back newest first. Both reboots lie before the active tuple at 150000 and all samples
    // after it, so the samples are timed by that tuple alone: 200000 becomes B + 50000.
    QJsonObject data{
        {QStringLiteral("correction"), 1.0},
        {QStringLiteral("lastTimeRef"), 200010},
        {QStringLiteral("activeTimeTupleTRef"), 150000},
        {QStringLiteral("activeTimeTupleTs"), B},
        {QStringLiteral("reboots"), QJsonArray{120000, 140000}},
        {QStringLiteral("timeTuples"),
         QJsonArray{
             QJsonObject{{QStringLiteral("timeRef"), 100000}, {QStringLiteral("ts"), B - 90000}},
             QJsonObject{{QStringLiteral("timeRef"), 150000}, {QStringLiteral("ts"), B}}}},
        {QStringLiteral("burstData"), bursts}};
    return QJsonObject{{QStringLiteral("kxreg_map"),
                        QJsonArray{QStringLiteral("0xED8D"), QStringLiteral("0xEC88")}},
                       {QStringLiteral("version"), 2},
                       {QStringLiteral("data"), data}};
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// supply the rows for the test of the same name. Tests that need a manager build their own, so no
// trends carry over from one row to the next; the root item is the only thing they share.
class TstTrendsManager : public QObject
{
    Q_OBJECT

private slots:
    void calculateTimes_data();
    void calculateTimes();
    void joinGaps_data();
    void joinGaps();
    void calculateValues_data();
    void calculateValues();
    void pushPlan_data();
    void pushPlan();
    void pushRequestBytes();
    void jsonRoundTripIsByteForByte();
    void versionOneRows();
    void fromJsonRefuses_data();
    void fromJsonRefuses();
    void backupNames_data();
    void backupNames();
    void seriesSplitAtGaps();
    void goldenBackups_data();
    void goldenBackups();
    void versionOneOfADemoDevice();

private:
    // Outlives the managers, which are locals of the tests. An item added to it stays for the
    // tests that follow; only the last test adds one.
    KxQItem mRoot;
};

// The input is keyed by the device's own time reference, the expected values by UTC seconds. A gap
// is written as {end, start}, the later time first. In the row with a tuple for the old period,
// 899 is timed from {500, B - 10000} as B - 10000 + 399, and 960 from the active tuple as B - 40.
// The gap then starts one second after the older sample, at B - 10000 + 400, and ends at the
// reboot: 900 is 100 s before the active tuple, so B - 100.
void TstTrendsManager::calculateTimes_data()
{
    QTest::addColumn<double>("correction");
    QTest::addColumn<QList<quint32>>("reboots");
    QTest::addColumn<QList<TrendsManager::TimeTuple>>("tuples");
    QTest::addColumn<ValueMap>("byRef");
    QTest::addColumn<ValueMap>("expected");
    QTest::addColumn<QList<Gap>>("gaps");
    QTest::addColumn<QList<Gap>>("uncertain");

    // Has to agree with the reference 1000 and time B that the test passes to setTimeChain. It
    // stands first in each row's tuple list, which runs newest first.
    const TrendsManager::TimeTuple active{1000, quint32(B)};
    // A sample's time is B + (ref - 1000) * correction, so 940 lands on B - 60.
    QTest::newRow("one period, no correction")
        << 1.0 << QList<quint32>{} << QList<TrendsManager::TimeTuple>{active}
        << ValueMap{{940, 1.f}, {1000, 2.f}, {1060, 3.f}}
        << ValueMap{{B - 60, 1.f}, {B, 2.f}, {B + 60, 3.f}} << QList<Gap>{} << QList<Gap>{};
    // With a correction of 2 each device second counts as two: (900 - 1000) * 2 puts the sample at
    // B - 200.
    QTest::newRow("clock running at half speed")
        << 2.0 << QList<quint32>{} << QList<TrendsManager::TimeTuple>{active}
        << ValueMap{{900, 1.f}} << ValueMap{{B - 200, 1.f}} << QList<Gap>{} << QList<Gap>{};
    // An active tuple far ahead of the computer's clock gives a correction
    // whose product no 64-bit time holds: the sample is held 2^62 s away.
    QTest::newRow("clock far off")
        << -2.5e9 << QList<quint32>{} << QList<TrendsManager::TimeTuple>{active}
        << ValueMap{{0xFFFFFFFF, 1.f}} << ValueMap{{B - (qint64(1) << 62), 1.f}} << QList<Gap>{}
        << QList<Gap>{};
    // The sample at 940 is missing from the expected map and leaves no gap either. Keeping it
    // would also make the map comparison fail, as NaN is unequal to itself.
    QTest::newRow("NaN is timed but not kept")
        << 1.0 << QList<quint32>{} << QList<TrendsManager::TimeTuple>{active}
        << ValueMap{{940, NaN}, {1000, 2.f}} << ValueMap{{B, 2.f}} << QList<Gap>{} << QList<Gap>{};
    // The old period has its own tuple: its samples are timed by it.
    QTest::newRow("reboot with a tuple")
        << 1.0 << QList<quint32>{900}
        << QList<TrendsManager::TimeTuple>{active, {500, quint32(B - 10000)}}
        << ValueMap{{899, 5.f}, {960, 6.f}} << ValueMap{{B - 10000 + 399, 5.f}, {B - 40, 6.f}}
        << QList<Gap>{{B - 100, B - 10000 + 400}} << QList<Gap>{{B - 100, 1}};
    // No tuple anchors the old period: its samples are uncertain.
    QTest::newRow("reboot without a tuple")
        << 1.0 << QList<quint32>{900} << QList<TrendsManager::TimeTuple>{active}
        << ValueMap{{899, 5.f}, {960, 6.f}} << ValueMap{{B - 101, 5.f}, {B - 40, 6.f}}
        << QList<Gap>{{B - 100, B - 100}} << QList<Gap>{{B - 100, 1}};
    // Two reboots between the tuple and the active period: the lapse runs
    // from the first reboot the tuple's period ended in.
    QTest::newRow("two reboots, lapse from the older one")
        << 1.0 << QList<quint32>{900, 700}
        << QList<TrendsManager::TimeTuple>{active, {500, quint32(B - 10000)}, {100, 1}}
        << ValueMap{{600, 7.f}, {960, 6.f}} << ValueMap{{B - 10000 + 100, 7.f}, {B - 40, 6.f}}
        << QList<Gap>{{B - 100, B - 10000 + 101}} << QList<Gap>{{B - 10000 + 400, B - 10000 + 200}};
}

void TstTrendsManager::calculateTimes()
{
    QFETCH(double, correction);
    QFETCH(QList<quint32>, reboots);
    QFETCH(QList<TrendsManager::TimeTuple>, tuples);
    QFETCH(ValueMap, byRef);
    QFETCH(ValueMap, expected);
    QFETCH(QList<Gap>, gaps);
    QFETCH(QList<Gap>, uncertain);

    TrendsManager manager(&mRoot);
    manager.setTimeChain(1000, quint32(B), correction, reboots, tuples);
    GapsDataClass gapsOut;
    GapsDataClass uncertainOut;
    // This call fills gapsOut and uncertainOut by reference, so it has to come before the two
    // comparisons below. The values are compared exactly, without a tolerance.
    QCOMPARE(manager.calculateTimes(byRef, gapsOut, uncertainOut), expected);
    QCOMPARE(gapsOut.gaps, gaps);
    QCOMPARE(uncertainOut.gaps, uncertain);
}

void TstTrendsManager::joinGaps_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<Gap>>("gaps");
    QTest::addColumn<QList<Gap>>("joined");

    // The gaps 25 to 28 and 30 to 40 have no sample between 28 and 30, so they become one that
    // keeps the oldest start and the newest end, 25 to 40.
    QTest::newRow("no sample between: one gap")
        << QList<qint64>{10, 20, 50} << QList<Gap>{{28, 25}, {40, 30}} << QList<Gap>{{40, 25}};
    // The sample at 29 lies between the end of one gap and the start of the other and keeps them
    // apart. The input is oldest first, the result newest first.
    QTest::newRow("a sample between: two gaps")
        << QList<qint64>{10, 29, 50} << QList<Gap>{{28, 25}, {40, 30}}
        << QList<Gap>{{40, 30}, {28, 25}};
    // The only sample, at 50, is later than the gap's end at 40. With no sample on the far side,
    // the gap separates nothing.
    QTest::newRow("older than every sample: dropped")
        << QList<qint64>{50} << QList<Gap>{{40, 30}} << QList<Gap>{};
    QTest::newRow("no values: nothing left")
        << QList<qint64>{} << QList<Gap>{{40, 30}} << QList<Gap>{};
}

void TstTrendsManager::joinGaps()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<Gap>, gaps);
    QFETCH(QList<Gap>, joined);

    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({0x0100});
    // Only the times matter for joining, so the samples share one value. An empty list adds no
    // samples, which is the case of a register without values.
    for (qint64 t : times)
        manager.addSample(0x0100, double(t), 1.0);
    GapsDataClass g;
    g.gaps = gaps;
    manager.setGapsForTest(0x0100, g);
    // Rewrites the stored gaps in place, judging by the samples added above, so both must be set
    // beforehand.
    manager.joinGaps();
    QCOMPARE(manager.gaps(0x0100).gaps, joined);
}

void TstTrendsManager::calculateValues_data()
{
    QTest::addColumn<QJsonObject>("def");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<float>>("values");

    const float kelvin = 273.15f;
    // 0x64 is 100, and the raw value is divided by the scale, giving 10. 0xff is the invalid mark
    // of un8 and becomes NaN but keeps its place, so later samples do not shift in time.
    QTest::newRow("un8, scale 10, invalid byte")
        << definition("un8", 10) << QByteArray::fromHex("0064ff") << QList<float>{0, 10, NaN};
    // Seven bytes are no whole number of two-byte samples. The entire reply is then discarded; the
    // three complete samples in it are not used.
    QTest::newRow("sn16, seven bytes: nothing")
        << definition("sn16", 100) << QByteArray::fromHex("01020304050607") << QList<float>{};
    // Read little-endian, f6ff is 0xFFF6 = -10, so -1 after scaling, and ff7f is 0x7FFF, the
    // invalid mark of sn16.
    QTest::newRow("sn16, negative and invalid")
        << definition("sn16", 10) << QByteArray::fromHex("f6ffff7f") << QList<float>{-1, NaN};
    QTest::newRow("un32 without a scale")
        << definition("un32") << QByteArray::fromHex("40420f00ffffffff")
        << QList<float>{1000000, NaN};
    // e803 is 1000. Had the text "100" been taken as a scale, the result would be 10.
    QTest::newRow("a scale given as text counts as none")
        << definition("un16", QStringLiteral("100")) << QByteArray::fromHex("e803")
        << QList<float>{1000};
    QTest::newRow("tempc, sn16 scale 100") << definition("sn16", 100, QStringLiteral("tempc"))
                                           << QByteArray::fromHex("d007") << QList<float>{20};
    // 3075 is 0x7530 = 30000. The definition has no scale, yet 300 K is expected: tempk brings its
    // own division by 100, followed by the shift to Celsius.
    QTest::newRow("tempk") << definition("un16", QJsonValue(), QStringLiteral("tempk"))
                           << QByteArray::fromHex("3075") << QList<float>{300.0f - kelvin};
    // The type says un8, but in this mode the two bytes are one un16 sample in hundredths of a
    // kelvin. Read as un8 they would give two values.
    QJsonObject aux = definition("un8", QJsonValue(), QStringLiteral("interpret"));
    aux.insert(QStringLiteral("isAuxiliaryInput"), true);
    aux.insert(QStringLiteral("auxiliaryMode"), 2);
    QTest::newRow("auxiliary input as temperature, read as un16")
        << aux << QByteArray::fromHex("3075") << QList<float>{300.0f - kelvin};
    // The row above already holds its own copy of the definition, so changing the mode here
    // affects only the next row. The bytes are still read as un16, but 30000 stays as it is,
    // without the temperature conversion.
    aux.insert(QStringLiteral("auxiliaryMode"), 3);
    QTest::newRow("auxiliary input unused")
        << aux << QByteArray::fromHex("3075") << QList<float>{30000};
    QTest::newRow("cell voltage, un8 scale 100")
        << definition("un8", 100, QStringLiteral("trend_cell_voltage")) << QByteArray::fromHex("f0")
        << QList<float>{2.4f};
    // A type without a numeric decoding gives an empty list, not NaN samples.
    QTest::newRow("unknown type") << definition("string32") << QByteArray("ab") << QList<float>{};
}

void TstTrendsManager::calculateValues()
{
    QFETCH(QJsonObject, def);
    QFETCH(QByteArray, data);
    QFETCH(QList<float>, values);

    TrendsManager manager(&mRoot);
    manager.setKxregDefinition(0x1234, def);
    const QList<float> got = manager.calculateValues(0x1234, data);
    QVERIFY2(sameFloats(got, values), qPrintable(QStringLiteral("%1 values").arg(got.size())));
}

// A plan is a list of {time reference, sample count} pairs, newest first, and each push reaches
// back from its reference. It opens with a one-sample push one second past the next whole step:
// after 100000 the next multiple of 60 is 100020, hence 100021.
void TstTrendsManager::pushPlan_data()
{
    QTest::addColumn<quint32>("newest");
    QTest::addColumn<quint32>("step");
    QTest::addColumn<quint32>("pushSize");
    QTest::addColumn<quint32>("samples");
    QTest::addColumn<quint32>("held");
    QTest::addColumn<Plan>("plan");

    // One push spans 120 * 60 = 7200 s, and 1440 samples reach back 86400 s, from 100000 to 13600.
    // The lower end is included, so 13 full pushes follow the single one. The loop stops at 6400,
    // before the unsigned b could wrap below zero.
    Plan full{{100021, 1}};
    for (quint32 b = 100000; b >= 13600; b -= 7200)
        full.append({b, 120});
    QTest::newRow("nothing held") << 100000u << 60u << 120u << 1440u << 0u << full;
    // 85600 is still newer than 80000, so it is asked for and reaches down to 78400. The next push
    // would start there, below what is held, and is left out.
    QTest::newRow("held up to 80000")
        << 100000u << 60u << 120u << 1440u << 80000u
        << Plan{{100021, 1}, {100000, 120}, {92800, 120}, {85600, 120}};
    // The first span already reaches past zero. Stepping back again would take 7200 from 5000,
    // which wraps in unsigned arithmetic.
    QTest::newRow("one span covers everything")
        << 5000u << 60u << 120u << 1440u << 0u << Plan{{5041, 1}, {5000, 120}};
    // A step or push size of 0 gives a span of 0 s, with which the walk back would never advance,
    // so the plan is empty.
    QTest::newRow("step 0") << 100000u << 0u << 120u << 1440u << 0u << Plan{};
    QTest::newRow("push size 0") << 100000u << 60u << 0u << 1440u << 0u << Plan{};
    // For 0 and for 0xFFFFFFFE even the one-sample push is left out, as there is no newest
    // reference to count from.
    QTest::newRow("never asked: 0") << 0u << 60u << 120u << 1440u << 0u << Plan{};
    QTest::newRow("never asked: invalid") << 0xFFFFFFFEu << 60u << 120u << 1440u << 0u << Plan{};
}

void TstTrendsManager::pushPlan()
{
    QFETCH(quint32, newest);
    QFETCH(quint32, step);
    QFETCH(quint32, pushSize);
    QFETCH(quint32, samples);
    QFETCH(quint32, held);
    QFETCH(Plan, plan);
    QCOMPARE(TrendsManager::pushPlan(newest, step, pushSize, samples, held), plan);
}

void TstTrendsManager::pushRequestBytes()
{
    // The layout is one byte for the sub-trend number, the reference as four little-endian bytes
    // (45 23 01 00) and one byte for the count (0x78 = 120). The single count byte is why a plan
    // holds its counts as uchar.
    QCOMPARE(TrendsManager::pushRequest(2, 0x00012345, 120), QByteArray::fromHex("024523010078"));
}

void TstTrendsManager::jsonRoundTripIsByteForByte()
{
    TrendsManager first(&mRoot);
    QSignalSpy fetched(&first, &TrendsManager::trendsFetched);
    first.fromJson(trendsV2().toVariantMap(), QStringLiteral("svc"));
    QVERIFY(first.isTrendsFetched());
    QVERIFY(!first.isStoredTrendsFailed());
    const QByteArray once = first.getJson().toJson(QJsonDocument::Compact);

    TrendsManager second(&mRoot);
    // getJson puts the trends under a "trends" key, while fromJson takes the inner object, so it
    // is unwrapped first.
    second.fromJson(
        first.getJson().object().value(QLatin1String("trends")).toObject().toVariantMap());
    // The first manager's output is compared with the second's, not with the input, whose reboots
    // and tuples are in another order.
    QCOMPARE(second.getJson().toJson(QJsonDocument::Compact), once);

    // The replies came back whole and newest first; the tuples and reboots
    // newest first.
    const QJsonObject data = second.getJson()
                                 .object()[QLatin1String("trends")]
                                 .toObject()[QLatin1String("data")]
                                 .toObject();
    QCOMPARE(data[QLatin1String("reboots")].toArray(), (QJsonArray{140000, 120000}));
    QCOMPARE(data[QLatin1String("timeTuples")]
                 .toArray()
                 .first()
                 .toObject()[QLatin1String("timeRef")]
                 .toInt(),
             150000);
    QCOMPARE(second.burstData().value(0).first().data, QByteArray::fromHex("e204e004"));
    // 0xED8D: sn16 scale 100 from the dictionary; timed by the active tuple.
    QCOMPARE(second.getValueAtTimestamp(0xED8D, B + 50000), 12.5f);
    // One interval before the newest sample lies the second value of the same reply, 0x04E0 =
    // 1248, so 12.48.
    QCOMPARE(second.getValueAtTimestamp(0xED8D, B + 50000 - 60), 12.48f);
    // The lookup wants an exact time. One second off a sample gives NaN, not the nearest value.
    QVERIFY(std::isnan(second.getValueAtTimestamp(0xED8D, B + 50000 - 1)));
    // A temperature comes back in Fahrenheit when asked for.
    second.setTemperatureUnit(1);
    // d007 is 2000, or 20 degrees Celsius after scaling, and 20 * 9 / 5 + 32 = 68. The unit was
    // set after loading, so the conversion needs no new load.
    QCOMPARE(second.getValueAtTimestamp(0xEC88, B + 50000), 68.0f);
}

void TstTrendsManager::versionOneRows()
{
    // Values in a row follow the order of kxreg_map. 9999, -9999 and null count as no value, a
    // value beyond the map (99) is ignored, and a row may be short or lack "v". That leaves 0xED8D
    // only at 220 and 0xED8F only at 160.
    const QJsonObject v1{
        {QStringLiteral("kxreg_map"),
         QJsonArray{QStringLiteral("0xED8D"), QStringLiteral("0xED8F"), QStringLiteral("0xEDBB")}},
        {QStringLiteral("version"), 1},
        {QStringLiteral("data"),
         QJsonArray{QJsonObject{{QStringLiteral("ts"), 100},
                                {QStringLiteral("v"), QJsonArray{9999, QJsonValue(), 12.5}}},
                    QJsonObject{{QStringLiteral("ts"), 160},
                                {QStringLiteral("v"), QJsonArray{-9999, 1.5, 13, 99}}},
                    QJsonObject{{QStringLiteral("ts"), 220}, {QStringLiteral("v"), QJsonArray{3}}},
                    QJsonObject{{QStringLiteral("ts"), 280}}}}};
    TrendsManager manager(&mRoot);
    manager.fromJson(v1.toVariantMap(), QStringLiteral("demo_x"));
    QVERIFY(manager.isTrendsFetched());
    QCOMPARE(manager.getTimestamps(0xED8D), (QList<qint64>{220}));
    QCOMPARE(manager.getTimestamps(0xED8F), (QList<qint64>{160}));
    QCOMPARE(manager.getValues(0xEDBB), (QList<float>{12.5f, 13.f}));
}

// Each row changes one thing in an object that otherwise loads, so a refusal can be put down to
// that change.
void TstTrendsManager::fromJsonRefuses_data()
{
    QTest::addColumn<QVariantMap>("trends");

    QJsonObject nine = trendsV2();
    QJsonArray map;
    for (int i = 0; i < 9; ++i)
        map.append(QStringLiteral("0x%1").arg(0xED00 + i, 4, 16));
    nine.insert(QStringLiteral("kxreg_map"), map);
    QTest::newRow("nine registers") << nine.toVariantMap();

    QJsonObject many = trendsV2();
    QJsonObject data = many.value(QLatin1String("data")).toObject();
    QJsonArray reboots;
    for (int i = 0; i < 5000; ++i)
        reboots.append(i + 1);
    // value() and toObject() hand out copies, so the changed data has to be inserted back into its
    // parent.
    data.insert(QStringLiteral("reboots"), reboots);
    many.insert(QStringLiteral("data"), data);
    QTest::newRow("oversized reboot list") << many.toVariantMap();

    // JSON text has no way to write infinity, so the value goes straight into the variant map.
    QVariantMap notFinite = trendsV2().toVariantMap();
    QVariantMap d = notFinite.value(QStringLiteral("data")).toMap();
    d.insert(QStringLiteral("correction"), std::numeric_limits<double>::infinity());
    notFinite.insert(QStringLiteral("data"), d);
    QTest::newRow("correction not finite") << notFinite;

    QJsonObject farTime = trendsV2();
    QJsonObject farData = farTime.value(QLatin1String("data")).toObject();
    // A finite double, but far outside the range of qint64. Converting it unchecked would be
    // undefined behaviour in C++, so the range has to be tested first.
    farData.insert(QStringLiteral("lastTimeRef"), 1.7e81);
    farTime.insert(QStringLiteral("data"), farData);
    QTest::newRow("time reference beyond 64 bits") << farTime.toVariantMap();

    QJsonObject three = trendsV2();
    three.insert(QStringLiteral("version"), 3);
    QTest::newRow("version 3") << three.toVariantMap();
}

void TstTrendsManager::fromJsonRefuses()
{
    QFETCH(QVariantMap, trends);
    TrendsManager manager(&mRoot);
    // What an earlier load held is gone even when the next one is refused.
    manager.fromJson(trendsV2().toVariantMap());
    QVERIFY(manager.isTrendsFetched());
    manager.fromJson(trends);
    QVERIFY(manager.isStoredTrendsFailed());
    QVERIFY(!manager.isTrendsFetched());
    QVERIFY(!manager.isFetchingTrends());
    // The cast is needed because QCOMPARE takes the same type on both sides.
    QCOMPARE(manager.getNumberOfTrends(), uint8_t(0));
}

void TstTrendsManager::backupNames_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << QStringLiteral("HQ2231K7QXM") << true;
    QTest::newRow("dashes and underscores") << QStringLiteral("HQ-22_31") << true;
    QTest::newRow("climbs out") << QStringLiteral("../../.ssh/x") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("blank") << QStringLiteral("HQ 22") << false;
}

void TstTrendsManager::backupNames()
{
    QFETCH(QString, serial);
    QFETCH(bool, plain);
    const QString name = TrendsManager::backupFileName(serial);
    QVERIFY(name.endsWith(QLatin1String(".tct")));
    // Checked both ways: a plain serial must keep its name unchanged, and any other must not. What
    // the replacement looks like is left open.
    QCOMPARE(name == serial + QLatin1String(".tct"), plain);
    // Holds for every row. Without a slash or a leading dot, the name stays inside the backup
    // folder and is no hidden file.
    QVERIFY(!name.contains(u'/'));
    QVERIFY(!name.startsWith(u'.'));
}

void TstTrendsManager::seriesSplitAtGaps()
{
    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({0x0100});
    // The 0.9 shows that times are cut to whole seconds, not rounded: the last sample must appear
    // at 60, not 61.
    for (qint64 t : {10, 20, 50, 60})
        manager.addSample(0x0100, double(t) + 0.9, double(t));
    GapsDataClass g;
    g.gaps = {{40, 30}};
    manager.setGapsForTest(0x0100, g);
    // The gap from 30 to 40 falls between the samples at 20 and 50, so there are two series. The
    // newer comes first, and each also runs newest to oldest: 60, 50 and then 20, 10.
    const QVariantList series = manager.getTrendDataAsSeries(0x0100);
    QCOMPARE(series.size(), 2);
    QCOMPARE(series.at(0).toMap().value(QStringLiteral("timestamps")).toList(),
             (QVariantList{qint64(60), qint64(50)}));
    QCOMPARE(series.at(1).toMap().value(QStringLiteral("values")).toList(),
             (QVariantList{20.f, 10.f}));
    QCOMPARE(manager.getGaps(0x0100).toList().size(), 1);
    QVERIFY(manager.getGaps(0x0200).toList().isEmpty());
    QCOMPARE(manager.getOldestTimestamp(), 10);
    QCOMPARE(manager.getLatestTimestamp(), 60);
}

void TstTrendsManager::goldenBackups_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ushort>("kxreg");
    QTest::addColumn<float>("newest");
    QTest::newRow("solar charger") << "solar_charger_v2.tct" << ushort(0xED8D) << 26.73f;
    QTest::newRow("shunt, 32-bit current") << "shunt_v2.tct" << ushort(0xED8C) << -7.35f;
}

void TstTrendsManager::goldenBackups()
{
    QFETCH(QString, file);
    QFETCH(ushort, kxreg);
    QFETCH(float, newest);

    const QByteArray content = CompressedFile::readFile(
        QUrl::fromLocalFile(tcSourceFile(TRENDS_TEST_DIR "/data/") + file));
    const QJsonObject stored = QJsonDocument::fromJson(content)
                                   .object()[QLatin1String("extendedData")]
                                   .toObject()[QLatin1String("trends")]
                                   .toObject();
    // An unreadable file or a missing key would yield an empty object; stopping here makes that
    // plain before the detailed checks.
    QVERIFY(!stored.isEmpty());
    TrendsManager manager(&mRoot);
    QVERIFY(manager.readBackup(content));
    // readBackup takes in the stored replies; the timed values are read only after this call has
    // built them.
    manager.buildTrendsData();
    // A day of five-minute samples, timed by the one tuple.
    QCOMPARE(manager.getTimestamps(kxreg).size(), 288);
    QCOMPARE(manager.getLatestTimestamp(kxreg), 1767268800 - 200);
    // Timestamps run oldest first. 288 samples 300 s apart make up 86400 s, one day.
    QCOMPARE(manager.getTimestamps(kxreg).at(1) - manager.getTimestamps(kxreg).at(0), 300);
    QVERIFY(std::fabs(manager.getValueAtTimestamp(kxreg, 1767268800 - 200) - newest) < 0.01f);
    // Written again, the trends are the stored ones byte for byte.
    QCOMPARE(manager.getJson().object()[QLatin1String("trends")].toObject(), stored);
    QCOMPARE(QJsonDocument(manager.getJson().object()[QLatin1String("trends")].toObject())
                 .toJson(QJsonDocument::Compact),
             QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

void TstTrendsManager::versionOneOfADemoDevice()
{
    QFile file(tcSourceFile(TRENDS_TEST_DIR "/data/demo_v1.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject v1 = QJsonDocument::fromJson(file.readAll()).object();
    // The service item has to exist before the fetch is started for it.
    mRoot.itemGetOrCreate(QStringLiteral("demo_a06b"), false, false);
    TrendsManager manager(&mRoot);
    manager.fetchData(QStringLiteral("demo_a06b"));
    QVERIFY(manager.isFetchingTrends()); // a demo device waits for its file
    // The name matches the one given to fetchData, and loading the file is what ends the pending
    // fetch.
    manager.fromJson(v1.toVariantMap(), QStringLiteral("demo_a06b"));
    QVERIFY(manager.isTrendsFetched());
    // Invalid values and gaps come back as nulls, rows by time.
    const QJsonObject out = manager.getJson().object()[QLatin1String("trends")].toObject();
    QCOMPARE(out[QLatin1String("version")].toInt(), 1);
    const QJsonArray rows = out[QLatin1String("data")].toArray();
    QCOMPARE(rows.size(), 4);
    // Values are held as float, so 45.3 comes back widened to double as 45.29999923706055.
    QCOMPARE(rows.at(1).toObject()[QLatin1String("v")].toArray(),
             (QJsonArray{QJsonValue(), QJsonValue(), 45.29999923706055}));
    QCOMPARE(rows.at(3).toObject()[QLatin1String("v")].toArray().at(2), QJsonValue());
    QVERIFY(manager.getValues(0xED8F).size() == 1);
}

QTEST_GUILESS_MAIN(TstTrendsManager)
#include "tst_trendsmanager.moc"
