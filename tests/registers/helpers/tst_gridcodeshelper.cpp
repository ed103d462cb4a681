// GridCodesHelper over a small definition file and over the built-in one.

#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>

namespace {

// The numbers repeat the ids in kDictionary, which ties the KX_REG_ names of the grid code fixture
// to these constants. An id has to be changed in both places, or look-ups by constant miss the
// register.
enum : quint16 {
    RegA = 0x1001,
    RegB = 0x1002,
    RegC = 0x1003,
    RegD = 0x1004,
    RegE = 0x1005,
    RegF = 0x1006,
    RegG = 0x1007,
    RegH = 0x1008,
    RegI = 0x1009,
    RegGroup = 0x100A,
    // These three do not occur in kGridCodes; they serve the checks on the built-in definitions.
    // Their ids are the ones kDictionary gives to the names, so the built-in items are found under
    // these numbers.
    LowSwitchOff = 0x2001,
    LomDetection = 0x2002,
    CosPhi = 0x2003,
};

// A name missing here resolves to id 0, as tst_kxregshelper.cpp checks for KX_REG_NOPE. A test on
// a further built-in register therefore needs an entry added here first.
const char* const kDictionary = R"({ "kxregs": [
    { "id": "0x1001", "name": "KX_REG_A", "type": "un16" },
    { "id": "0x1002", "name": "KX_REG_B", "type": "un8" },
    { "id": "0x1003", "name": "KX_REG_C", "type": "un8" },
    { "id": "0x1004", "name": "KX_REG_D", "type": "un16" },
    { "id": "0x1005", "name": "KX_REG_E", "type": "un16" },
    { "id": "0x1006", "name": "KX_REG_F", "type": "un16" },
    { "id": "0x1007", "name": "KX_REG_G", "type": "un16" },
    { "id": "0x1008", "name": "KX_REG_H", "type": "un16" },
    { "id": "0x1009", "name": "KX_REG_I", "type": "un16" },
    { "id": "0x100A", "name": "KX_REG_GROUP", "type": "un16" },
    { "id": "0x2001", "name": "KX_REG_AC_IN_LOW_SWITCH_INPUT_OFF", "type": "un16" },
    { "id": "0x2002", "name": "KX_REG_AC_IN_1_LOM_DETECTION", "type": "un8" },
    { "id": "0x2003", "name": "KX_REG_AC_IN_RP_COS_PHI", "type": "sn16" }
] })";

// Grid code 5 mixes the spellings the loader has to accept: numbers as text and as numbers, style
// names in varying case, nested items, an unknown style and two information tables. Grid code 6
// comes twice, and the last four entries have ids that must not be listed. The expected values in
// the tests are read off this text, so an edit here has to be followed there.
const char* const kGridCodes = R"({ "generated": "today", "grid_codes": [
  { "id": 5, "name": "Testland - TL 1:2024", "notes": "for tests", "version": 2.7,
    "neutralbypassed": 1, "items": [
      { "style": "Value", "name": "KX_REG_A", "description": "A value", "remark": "careful",
        "unit": "%", "related": "Un", "min": "10.000000", "max": "20.5", "step": "0.250000",
        "range": "0.900000", "default": "15.000000" },
      { "style": "dropdownlist", "name": "KX_REG_B", "min": "0", "max": "2", "step": "1",
        "range": "3", "default": 2, "values": [
          { "value": 2, "description": "two" }, { "value": 0.5, "description": "half" },
          { "value": 1000000, "description": "big" }, { "value": 2, "description": "two again" },
          { "description": "no value" } ] },
      { "style": "CHECKBOX", "name": "KX_REG_C", "min": "5", "max": "7", "step": "1",
        "values": [ { "value": 9, "description": "ignored" } ] },
      { "style": "text", "description": "first paragraph" },
      { "style": "group", "name": "KX_REG_GROUP", "description": "Group", "items": [
          { "style": "value", "name": "KX_REG_D", "step": "0.025000", "max": "3" },
          { "style": "text", "description": "second paragraph" },
          { "style": "value", "name": "KX_REG_A", "max": "99" } ] },
      { "style": "value", "name": "KX_REG_E", "step": "0" },
      { "style": "value", "name": "KX_REG_F" },
      { "style": "value", "name": "KX_REG_G", "step": 0.15 },
      { "style": "value", "name": "KX_REG_H", "step": 0.3333333333333333, "min": "abc" },
      { "style": "fancy", "items": [ { "style": "value", "name": "KX_REG_I", "max": "7" } ] },
      { "headers": [ { "description": "Protection function", "style": "text" },
                     { "description": "Trip setting", "style": "text" },
                     { "description": "Trip delay", "style": "text" } ],
        "entries": [ { "name": "under voltage U<", "style": "text", "time": ">3s",
                       "value": "184 V" },
                     { "name": "over voltage U>", "value": "253 V", "range": "x" } ],
        "remark": "a footnote" },
      { "headers": [ { "description": "Parameter" }, { "description": "Range" } ],
        "entries": [] }
  ] },
  { "id": 6, "name": "Old six", "items": [] },
  { "id": 6, "name": "Six", "version": "3", "items": [
      { "style": "value", "name": "KX_REG_A", "min": "1", "max": "2", "step": "0.5" } ] },
  { "name": "no id", "items": [] },
  { "id": "7", "name": "text id", "items": [] },
  { "id": -3, "name": "negative id", "items": [] },
  { "id": 8.5, "name": "fraction id", "items": [] }
] })";

// The QFile is local, so its destructor closes and flushes it before the caller hands the path to
// a loader. A failed open gives false, and so does a short write or the -1 that write() returns on
// error, because the count is compared with the full text length.
bool writeFile(const QString& path, const char* contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == qint64(qstrlen(contents));
}

} // namespace

// Qt Test runs the slots in the order they are declared here, after initTestCase(). They share
// m_helper, so a test that would change its grid codes works on a helper of its own;
// absentGridCodeOrRegister() does load into the shared one, but just files that must add nothing.
class TestGridCodesHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void decimalsFromStep_data();
    void decimalsFromStep();
    void listsUsableGridCodes();
    void gridCodeProperties();
    void registerLimits_data();
    void registerLimits();
    void registerTexts();
    void validValues();
    void searchOrder();
    void reloadReplacesLookedUpCode();
    void propertyByName();
    void gridCodeInfo();
    void absentGridCodeOrRegister();
    void builtInFile();
    void readOnAnotherThread();

private:
    // Deletes the directory and its files when the test object goes, so the paths stay usable
    // through the last test.
    QTemporaryDir m_dir;
    // A member because reloadReplacesLookedUpCode() and readOnAnotherThread() load the same
    // fixture again into their own helpers.
    QString m_gridFile;
    // Loaded from the fixture only: the built-in file comes with the
    // constructor and is replaced where ids collide.
    GridCodesHelper* m_helper = nullptr;
};

// A failed QVERIFY here returns at once, and Qt Test then skips the test functions. They can
// therefore rely on m_helper being set.
void TestGridCodesHelper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString dictionary = m_dir.filePath(QStringLiteral("kxregs.json"));
    m_gridFile = m_dir.filePath(QStringLiteral("grid_codes.json"));
    QVERIFY(writeFile(dictionary, kDictionary));
    QVERIFY(writeFile(m_gridFile, kGridCodes));
    // The grid code items carry register names, not ids, so the name table has to be filled before
    // a helper is asked for registers. The call is static: the helpers built later in single tests
    // use the same table.
    KxRegsHelper::loadKxRegDataDefinition(dictionary);

    m_helper = new GridCodesHelper;
    m_helper->setParent(this);
    // The load adds to what the constructor brought, so from here on m_helper answers for the
    // built-in ids as well as for 5 and 6.
    m_helper->loadGridCodesData(m_gridFile);
}

// The expected count is the smallest number of decimals, at least one, for which step times that
// power of ten is whole. 0.25 times 10 is 2.5 and times 100 is 25, which gives 2.
void TestGridCodesHelper::decimalsFromStep_data()
{
    QTest::addColumn<float>("step");
    QTest::addColumn<int>("decimals");

    // A whole step still shows one decimal, so 1 and 10 both expect 1 and not 0.
    QTest::newRow("1") << 1.0f << 1;
    QTest::newRow("10") << 10.0f << 1;
    QTest::newRow("0.5") << 0.5f << 1;
    QTest::newRow("0.1") << 0.1f << 1;
    QTest::newRow("0.25") << 0.25f << 2;
    QTest::newRow("0.05") << 0.05f << 2;
    QTest::newRow("0.01") << 0.01f << 2;
    QTest::newRow("0.025") << 0.025f << 3;
    // In single precision 0.15f times 100 rounds to about 15.000001, which is not whole, while
    // times 1000 gives exactly 150. That is why 3 is expected where the decimal text suggests 2.
    QTest::newRow("0.15 in float arithmetic") << 0.15f << 3;
    // 0.3333333433 times 10^7 is still a fraction in float, about 3333333.5. Times 10^8 it exceeds
    // 2^24, where floats have no fractional part left, so the count ends at 8.
    QTest::newRow("one third") << float(1.0 / 3.0) << 8;
    // No power of ten up to 10^12 brings 1e-20 near a whole number, so this row pins the upper end
    // of the count.
    QTest::newRow("no whole multiple") << 1e-20f << 12;
    // Zero, negative and NaN steps have no meaningful count and give 0. This is the one way to
    // tell them from a whole step, which gives 1.
    QTest::newRow("0") << 0.0f << 0;
    QTest::newRow("negative") << -0.5f << 0;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0;
}

void TestGridCodesHelper::decimalsFromStep()
{
    QFETCH(float, step);
    QFETCH(int, decimals);
    QCOMPARE(int(GridCodesHelper::getDecimalsFromStepSize(step)), decimals);
}

void TestGridCodesHelper::listsUsableGridCodes()
{
    // The list also holds the built-in ids. builtInFile() shows that 5, 6, 7 and 8 are not among
    // those, so these checks speak for the fixture alone.
    const QList<qint16> ids = m_helper->getGridCodesList();
    QVERIFY(ids.contains(5));
    QVERIFY(ids.contains(6));
    QVERIFY(!ids.contains(7)); // a text id
    QVERIFY(!ids.contains(8)); // not a whole number
    QVERIFY(!ids.contains(-3));
    QVERIFY(!ids.contains(-1)); // no id
}

void TestGridCodesHelper::gridCodeProperties()
{
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("id")), QStringLiteral("5"));
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("name")),
             QStringLiteral("Testland - TL 1:2024"));
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("notes")),
             QStringLiteral("for tests"));
    // The file holds 2.7. The version is passed on as a whole number, cut and not rounded, since
    // rounding would give 3.
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("version")), QStringLiteral("2"));
    // The property name is spelled with capitals although the key in the file is
    // "neutralbypassed". The two spellings are separate: one belongs to the call, the other to the
    // file format.
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("neutralByPassed")),
             QStringLiteral("1"));
    QVERIFY(m_helper->isNeutralByPassed(5));
    // Grid code properties are matched by exact case, unlike the register properties in
    // propertyByName(). QCOMPARE treats a null and an empty QString as equal, so an empty answer
    // passes too.
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("Name")), QString());
    QCOMPARE(m_helper->getGridCodeProperty(5, QStringLiteral("other")), QString());

    // The later of two grid codes with one id replaces the earlier.
    QCOMPARE(m_helper->getGridCodeProperty(6, QStringLiteral("name")), QStringLiteral("Six"));
    // Here the version is the text "3" where grid code 5 has a number, so both forms have to be
    // read.
    QCOMPARE(m_helper->getGridCodeProperty(6, QStringLiteral("version")), QStringLiteral("3"));
    QCOMPARE(m_helper->getGridCodeProperty(6, QStringLiteral("neutralByPassed")),
             QStringLiteral("0"));
    QVERIFY(!m_helper->isNeutralByPassed(6));
}

// A row names the type of its values through the column declarations, and Qt Test insists on an
// exact match. The enum constants are therefore cast to int and the limits carry the f suffix.
void TestGridCodesHelper::registerLimits_data()
{
    QTest::addColumn<int>("gridCode");
    QTest::addColumn<int>("reg");
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("step");
    QTest::addColumn<float>("range");
    QTest::addColumn<int>("decimals");

    QTest::newRow("value") << 5 << int(RegA) << 10.0f << 20.5f << 0.25f << 0.9f << 2;
    QTest::newRow("same register, other grid code")
        << 6 << int(RegA) << 1.0f << 2.0f << 0.5f << 0.0f << 1;
    // KX_REG_B has "range": "3" in the file, yet 0 is expected, because a dropdownlist does not
    // take the range over. Its step of 1 still yields one decimal.
    QTest::newRow("range only for value style")
        << 5 << int(RegB) << 0.0f << 2.0f << 1.0f << 0.0f << 1;
    QTest::newRow("in a group") << 5 << int(RegD) << 0.0f << 3.0f << 0.025f << 0.0f << 3;
    QTest::newRow("step 0") << 5 << int(RegE) << 0.0f << 0.0f << 0.0f << 0.0f << 0;
    QTest::newRow("no step") << 5 << int(RegF) << 0.0f << 0.0f << 0.0f << 0.0f << 0;
    QTest::newRow("step 0.15") << 5 << int(RegG) << 0.0f << 0.0f << 0.15f << 0.0f << 3;
    // The min is the text "abc", which must read as 0 and must not make the whole item invalid.
    QTest::newRow("step one third, min no number")
        << 5 << int(RegH) << 0.0f << 0.0f << float(1.0 / 3.0) << 0.0f << 8;
    // The item sits below the style "fancy". An unknown style is not a register item itself, but
    // its nested items are still searched.
    QTest::newRow("inside an unknown style") << 5 << int(RegI) << 0.0f << 7.0f << 0.0f << 0.0f << 0;
}

void TestGridCodesHelper::registerLimits()
{
    QFETCH(int, gridCode);
    QFETCH(int, reg);
    QFETCH(float, min);
    QFETCH(float, max);
    QFETCH(float, step);
    QFETCH(float, range);
    QFETCH(int, decimals);
    const auto code = qint16(gridCode);
    const auto kxReg = quint16(reg);
    // Validity comes first because an absent register also answers 0 for its limits. Without this
    // check the rows that expect zeros would pass for a register that was not found.
    QVERIFY(m_helper->getKxRegValid(code, kxReg));
    // QCOMPARE on floats allows a small relative difference. Against an expected 0 that tolerance
    // vanishes, so those rows demand an exact zero.
    QCOMPARE(m_helper->getKxRegMinValue(code, kxReg), min);
    QCOMPARE(m_helper->getKxRegMaxValue(code, kxReg), max);
    QCOMPARE(m_helper->getKxRegStepSize(code, kxReg), step);
    QCOMPARE(m_helper->getKxRegRange(code, kxReg), range);
    QCOMPARE(int(m_helper->getKxRegDecimals(code, kxReg)), decimals);
}

void TestGridCodesHelper::registerTexts()
{
    QCOMPARE(m_helper->getKxRegName(5, RegA), QStringLiteral("KX_REG_A"));
    QCOMPARE(m_helper->getKxRegDescription(5, RegA), QStringLiteral("A value"));
    QCOMPARE(m_helper->getKxRegRemark(5, RegA), QStringLiteral("careful"));
    QCOMPARE(m_helper->getKxRegUnit(5, RegA), QStringLiteral("%"));
    QCOMPARE(m_helper->getKxRegRelated(5, RegA), QStringLiteral("Un"));
    // The default is passed on as the file holds it: a text, or a number.
    QCOMPARE(m_helper->getKxRegDefaultValue(5, RegA), QVariant(QStringLiteral("15.000000")));
    // Compared through toInt() because the file gives this default as a JSON number, and the row
    // is about its value, not about the type the QVariant holds.
    QCOMPARE(m_helper->getKxRegDefaultValue(5, RegB).toInt(), 2);
    // KX_REG_D has no default in the file. An invalid QVariant keeps that apart from a default of
    // 0 or an empty text.
    QVERIFY(!m_helper->getKxRegDefaultValue(5, RegD).isValid());
}

void TestGridCodesHelper::validValues()
{
    // The map is keyed by the number as text, so five list entries leave four keys: the second 2
    // overwrites "two", and the entry without a value lands on "0". The key "1e+06" is 1000000
    // printed with six significant digits.
    const QVariantMap dropDown{{QStringLiteral("0.5"), QStringLiteral("half")},
                               {QStringLiteral("2"), QStringLiteral("two again")},
                               {QStringLiteral("1e+06"), QStringLiteral("big")},
                               {QStringLiteral("0"), QStringLiteral("no value")}};
    QCOMPARE(m_helper->getKxRegValidValues(5, RegB), dropDown);

    // A checkbox is 0 or 1 whatever its limits and values say.
    const QVariantMap checkbox{{QStringLiteral("0"), QString()}, {QStringLiteral("1"), QString()}};
    QCOMPARE(m_helper->getKxRegValidValues(5, RegC), checkbox);
    // A value item has limits but no list, so its map is empty. An absent register gives the same
    // answer, so use getKxRegValid() to tell the two apart.
    QVERIFY(m_helper->getKxRegValidValues(5, RegA).isEmpty());
}

void TestGridCodesHelper::searchOrder()
{
    // The first occurrence in depth-first file order answers: the top-level
    // KX_REG_A, not the one in the group.
    QCOMPARE(m_helper->getKxRegMaxValue(5, RegA), 20.5f);
    // Text items name no register and resolve to id 0; the first one answers.
    QVERIFY(m_helper->getKxRegValid(5, 0));
    QCOMPARE(m_helper->getKxRegDescription(5, 0), QStringLiteral("first paragraph"));
    // A group is no register item, even when it carries a register name.
    QVERIFY(!m_helper->getKxRegValid(5, RegGroup));
}

// A code already looked up and then loaded again answers from the new
// definition; a code the load leaves alone keeps answering.
void TestGridCodesHelper::reloadReplacesLookedUpCode()
{
    // A separate helper, because the second load takes registers away from grid code 5 that other
    // tests expect on m_helper.
    GridCodesHelper helper;
    helper.loadGridCodesData(m_gridFile);
    // The query before the second load matters: it makes the helper look the code up, so an answer
    // remembered from this first look-up would show in the checks below.
    QCOMPARE(helper.getKxRegMaxValue(5, RegA), 20.5f);
    // Grid code 0 is built in and absent from the second file. Its value is noted now to prove
    // later that the reload left it untouched.
    const float builtIn = helper.getKxRegMaxValue(0, LowSwitchOff);
    const QString again = m_dir.filePath(QStringLiteral("again.json"));
    QVERIFY(writeFile(again, R"({"grid_codes": [{"id": 5, "name": "Testland - again", "items": [
        {"style": "value", "name": "KX_REG_B", "min": "0", "max": "7", "step": "1"}]}]})"));
    helper.loadGridCodesData(again);
    // The new definition replaces the old one as a whole and is not merged into it: KX_REG_A is
    // gone, and the max of KX_REG_B goes from 2 to 7.
    QVERIFY(!helper.getKxRegValid(5, RegA));
    QCOMPARE(helper.getKxRegMaxValue(5, RegB), 7.0f);
    QCOMPARE(helper.getKxRegMaxValue(0, LowSwitchOff), builtIn);
}

// The property names are matched without regard to case, and the answer has to equal that of the
// matching typed getter, for example 0.25 for "StepSize".
void TestGridCodesHelper::propertyByName()
{
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("StepSize")), QVariant(0.25f));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("stepsize")), QVariant(0.25f));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("DEFAULTVALUE")),
             QVariant(QStringLiteral("15.000000")));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("valid")), QVariant(true));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("Max")), QVariant(20.5f));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("range")), QVariant(0.9f));
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("decimals")).toInt(), 2);
    QCOMPARE(m_helper->getKxRegProperty(5, RegA, QStringLiteral("Unit")),
             QVariant(QStringLiteral("%")));
    // Four, not five, for the reason shown in validValues(): two of the entries share the key "2".
    QCOMPARE(m_helper->getKxRegProperty(5, RegB, QStringLiteral("values")).toMap().size(), 4);
    // "notes" is a property of a grid code, not of a register, so the name is unknown here and
    // gives an invalid QVariant.
    QVERIFY(!m_helper->getKxRegProperty(5, RegA, QStringLiteral("notes")).isValid());
    // A register the grid code lacks answers from the default record...
    QCOMPARE(m_helper->getKxRegProperty(5, 0x7777, QStringLiteral("valid")), QVariant(false));
    // ...but a grid code that is not loaded gives no value at all.
    QVERIFY(!m_helper->getKxRegProperty(9, RegA, QStringLiteral("valid")).isValid());
}

void TestGridCodesHelper::gridCodeInfo()
{
    // Headers and entries become maps keyed by position as text, "0", "1" and so on. An entry has
    // the same four fields whether the file gives them or not, so a missing time or range is an
    // empty text; its "style" is dropped. A table without entries is still listed, with an empty
    // map.
    const QVariantList expected{
        QVariantMap{
            {QStringLiteral("remark"), QStringLiteral("a footnote")},
            {QStringLiteral("headers"),
             QVariantMap{{QStringLiteral("0"), QStringLiteral("Protection function")},
                         {QStringLiteral("1"), QStringLiteral("Trip setting")},
                         {QStringLiteral("2"), QStringLiteral("Trip delay")}}},
            {QStringLiteral("entries"),
             QVariantMap{{QStringLiteral("0"),
                          QVariantMap{{QStringLiteral("name"), QStringLiteral("under voltage U<")},
                                      {QStringLiteral("time"), QStringLiteral(">3s")},
                                      {QStringLiteral("value"), QStringLiteral("184 V")},
                                      {QStringLiteral("range"), QString()}}},
                         {QStringLiteral("1"),
                          QVariantMap{{QStringLiteral("name"), QStringLiteral("over voltage U>")},
                                      {QStringLiteral("time"), QString()},
                                      {QStringLiteral("value"), QStringLiteral("253 V")},
                                      {QStringLiteral("range"), QStringLiteral("x")}}}}}},
        QVariantMap{{QStringLiteral("remark"), QString()},
                    {QStringLiteral("headers"),
                     QVariantMap{{QStringLiteral("0"), QStringLiteral("Parameter")},
                                 {QStringLiteral("1"), QStringLiteral("Range")}}},
                    {QStringLiteral("entries"), QVariantMap{}}}};
    QCOMPARE(m_helper->getGridCodeInfo(5), expected);
    QVERIFY(m_helper->getGridCodeInfo(6).isEmpty());
    QVERIFY(m_helper->getGridCodeInfo(9).isEmpty());
    // Information tables are not searched for registers.
    QVERIFY(!m_helper->getKxRegValid(6, 0));
}

void TestGridCodesHelper::absentGridCodeOrRegister()
{
    // 9 is a plain unused id, -1 a negative one. Numeric properties of such codes read "0" and the
    // name is empty, so a "0" for "id" does not prove that grid code 0 was meant.
    for (const qint16 code : {qint16(9), qint16(-1)}) {
        QVERIFY(!m_helper->isNeutralByPassed(code));
        QCOMPARE(m_helper->getGridCodeProperty(code, QStringLiteral("id")), QStringLiteral("0"));
        QCOMPARE(m_helper->getGridCodeProperty(code, QStringLiteral("version")),
                 QStringLiteral("0"));
        QCOMPARE(m_helper->getGridCodeProperty(code, QStringLiteral("neutralByPassed")),
                 QStringLiteral("0"));
        QCOMPARE(m_helper->getGridCodeProperty(code, QStringLiteral("name")), QString());
    }
    QVERIFY(!m_helper->getKxRegValid(9, RegA));
    QCOMPARE(m_helper->getKxRegMaxValue(9, RegA), 0.0f);
    QVERIFY(!m_helper->getKxRegValid(6, RegB));
    // Grid code 6 exists but lacks KX_REG_B, which grid code 5 has. The empty answers show that a
    // register is not borrowed from another grid code.
    QCOMPARE(m_helper->getKxRegUnit(6, RegB), QString());
    QVERIFY(m_helper->getKxRegValidValues(6, RegB).isEmpty());
    QVERIFY(!m_helper->getKxRegDefaultValue(6, RegB).isValid());

    // An unreadable or broken file adds nothing and keeps what is loaded.
    const int before = m_helper->getGridCodesList().size();
    m_helper->loadGridCodesData(m_dir.filePath(QStringLiteral("missing.json")));
    const QString broken = m_dir.filePath(QStringLiteral("broken.json"));
    // The text ends inside the first object, so it is not valid JSON as a whole.
    QVERIFY(writeFile(broken, "{ \"grid_codes\": [ { \"id\": 11 "));
    m_helper->loadGridCodesData(broken);
    QCOMPARE(m_helper->getGridCodesList().size(), before);
}

void TestGridCodesHelper::builtInFile()
{
    // The constructor reads the built-in definitions from the resources.
    GridCodesHelper helper;
    // The list is sorted first so that the comparison does not depend on the order in which the
    // helper returns the ids.
    QList<qint16> ids = helper.getGridCodesList();
    std::sort(ids.begin(), ids.end());
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(ids, (QList<qint16>{0, 1, 2, 11, 12, 14, 15, 16, 19, 27, 28, 29, 30, 31, 32}));
    for (const qint16 id : std::as_const(ids)) {
        QCOMPARE(helper.getGridCodeProperty(id, QStringLiteral("neutralByPassed")),
                 id == 2 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(helper.getGridCodeProperty(id, QStringLiteral("version")), QStringLiteral("1"));
        QVERIFY(helper.getGridCodeProperty(id, QStringLiteral("name")).contains(" - "));
        const bool hasTables = QList<qint16>{19, 27, 28, 29, 30, 32}.contains(id);
        // The check works both ways: the six listed codes must have tables, and the other built-in
        // codes must have none.
        QCOMPARE(!helper.getGridCodeInfo(quint16(id)).isEmpty(), hasTables);
    }
    QCOMPARE(helper.getGridCodeProperty(16, QStringLiteral("name")),
             QStringLiteral("Europe - EN50549-10:2022"));
    QVERIFY(helper.getGridCodeProperty(28, QStringLiteral("name")).contains(" | "));

    // Register names resolve through the dictionary loaded before.
    QVERIFY(helper.getKxRegValid(0, LowSwitchOff));
    QCOMPARE(helper.getKxRegUnit(0, LowSwitchOff), QStringLiteral("V"));
    QCOMPARE(int(helper.getKxRegDecimals(0, LowSwitchOff)), 1);
    QVERIFY(helper.getKxRegMinValue(0, LowSwitchOff) < helper.getKxRegMaxValue(0, LowSwitchOff));
    // Loss-of-mains detection may be switched off only outside the national codes.
    QVERIFY(!helper.getKxRegValid(0, LomDetection));
    QVERIFY(helper.getKxRegValidValues(1, LomDetection).contains(QStringLiteral("0")));
    // The same register offers "0" under grid code 1 and not under 19. The valid values thus
    // belong to the pair of grid code and register.
    QVERIFY(!helper.getKxRegValidValues(19, LomDetection).contains(QStringLiteral("0")));
    QCOMPARE(int(helper.getKxRegDecimals(19, CosPhi)), 2);
    QVERIFY(helper.getKxRegRange(19, CosPhi) > 0.0f);

    // first() needs a non-empty list. The loop above has already made sure of that for grid code
    // 19.
    const QVariantMap table = helper.getGridCodeInfo(19).first().toMap();
    QCOMPARE(table.value(QStringLiteral("headers")).toMap().value(QStringLiteral("0")),
             QVariant(QStringLiteral("Protection function")));
    const QVariantMap firstRow =
        table.value(QStringLiteral("entries")).toMap().value(QStringLiteral("0")).toMap();
    QCOMPARE(firstRow.value(QStringLiteral("name")), QVariant(QStringLiteral("under voltage U<")));
    QCOMPARE(firstRow.value(QStringLiteral("value")), QVariant(QStringLiteral("184 V")));
}

// Creates a QCoreApplication, so the test needs no display. The slots are found through the class
// declaration, so it does not matter that readOnAnotherThread() is defined below this line.
QTEST_GUILESS_MAIN(TestGridCodesHelper)
void TestGridCodesHelper::readOnAnotherThread()
{
    // The program reads the built-in file beside its page loading. A file
    // added before that read is taken over still replaces colliding ids.
    GridCodesHelper pending(std::async(std::launch::async, [] {
                                // The static reader needs no helper object, so it can run on the
                                // other thread while the helper is being built. share() turns the
                                // result into a shared_future, which is the form passed to the
                                // constructor.
                                return GridCodesHelper::readGridCodes(
                                    GridCodesHelper::gridCodesDefaultJsonPath);
                            }).share());
    // Nothing here waits for the read, so this call may come before or after it ends. The outcome
    // has to be the same in both cases.
    pending.loadGridCodesData(m_gridFile);

    QList<qint16> ids = pending.getGridCodesList();
    // m_helper received the same two sources one after the other, the built-in file and then the
    // fixture, and so serves as the reference.
    QList<qint16> expected = m_helper->getGridCodesList();
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(ids, expected);
    for (const qint16 id : std::as_const(ids)) {
        QCOMPARE(pending.getGridCodeProperty(id, QStringLiteral("name")),
                 m_helper->getGridCodeProperty(id, QStringLiteral("name")));
    }
}

#include "tst_gridcodeshelper.moc"
