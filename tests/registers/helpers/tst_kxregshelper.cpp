// KxRegsHelper: register expressions, type sizes, product-id keys, the two
// loaders over small dictionary files and the look-ups built on them.

#include "registers/helpers/KxRegsHelper.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>

namespace {

// Registers of the dictionary fixture.
enum : quint16 {
    // The constants repeat the ids in kDictionary below and have to change together with them.
    // Wide stands for the low 16 bits of 0x1EDD0, and Alias is the id that two names share.
    ProductId = 0x0100,
    Dup1 = 0x0200,
    Dup2 = 0x0201,
    ShortId = 0x031F,
    Wide = 0xEDD0,
    EvcsMode = 0x0400,
    DeviceMode = 0x0401,
    Cah = 0x0402,
    OffReason2 = 0x0403,
    OffReason = 0x0404,
    AcOutL1 = 0x0405,
    AcOut = 0x0406,
    CellVoltage = 0x0407,
    DcIn1High = 0x0408,
    DcIn1 = 0x0409,
    IpathOnly = 0x0410,
    PerProductA = 0x0411,
    PerProductB = 0x0412,
    Alias = 0xEEFF,
};

// Good entries stand beside ones the loader must leave out or settle: id 0, an unreadable id, an
// empty name, no id, a bare number, a repeated name and a repeated id. Where two entries compete,
// their order in this text decides the expected result.
const char* const kDictionary = R"({ "kxregs": [
    { "id": "0x0000", "name": "KX_REG_INVALID", "type": "un8" },
    { "id": "0x0100", "name": "KX_REG_PRODUCT_ID", "type": "un16", "scale": 1 },
    { "id": "0x0200", "name": "KX_REG_DUP", "type": "un8" },
    { "id": "0x0201", "name": "KX_REG_DUP", "type": "un16" },
    { "id": "0x31F", "name": "KX_REG_SHORT_ID" },
    { "id": "0x1EDD0", "name": "KX_REG_WIDE", "type": "bytearray34" },
    { "id": "zz", "name": "KX_REG_BAD_ID", "type": "un8" },
    { "id": "0x0300", "name": "", "type": "un8" },
    { "name": "KX_REG_NO_ID", "type": "un8" },
    42,
    { "id": "0xEEFF", "name": "KX_REG_ALIAS_B", "type": "un8" },
    { "id": "0xEEFF", "name": "KX_REG_ALIAS_A", "type": "un32" },
    { "id": "0x0400", "name": "KX_REG_EVCS_MODE", "type": "un8" },
    { "id": "0x0401", "name": "KX_REG_DEVICE_MODE", "type": "un8" },
    { "id": "0x0402", "name": "KX_REG_CAH", "type": "sn32" },
    { "id": "0x0403", "name": "KX_REG_DEVICE_OFF_REASON_2", "type": "un32" },
    { "id": "0x0404", "name": "KX_REG_DEVICE_OFF_REASON", "type": "un8" },
    { "id": "0x0405", "name": "KX_REG_AC_OUTPUT_L1_VOLTAGE", "type": "un16" },
    { "id": "0x0406", "name": "KX_REG_AC_OUT_VOLTAGE", "type": "un16" },
    { "id": "0x0407", "name": "KX_REG_BATTERY_CELL_VOLTAGE", "type": "bytearray52" },
    { "id": "0x0408", "name": "KX_REG_DC_INPUT1_HIGH_VOLTAGE", "type": "un16" },
    { "id": "0x0409", "name": "KX_REG_DC_INPUT1_VOLTAGE", "type": "un16" },
    { "id": "0x0410", "name": "KX_REG_IPATH_ONLY", "type": "un16" },
    { "id": "0x0411", "name": "KX_REG_PER_PRODUCT_A", "type": "un16" },
    { "id": "0x0412", "name": "KX_REG_PER_PRODUCT_B", "type": "un16" }
] })";

// Covers the forms "kxreg" can take: a single expression, an array, an object keyed by product
// ids, or no value. Several items share a register on purpose, so that the search from register to
// path has more than one candidate. Adding an item that uses an existing register can change the
// results in itemPathFromCode().
const char* const kItems = R"({ "items": [
    { "name": "Product id", "path": "/ProductId", "kxreg": "KX_REG_PRODUCT_ID" },
    { "name": "Mode", "path": "/Mode", "kxreg": { "0xC023:0xC027": "KX_REG_EVCS_MODE",
        "0xC070": "KX_REG_EVCS_MODE", "others": "KX_REG_DEVICE_MODE" } },
    { "name": "Mode everywhere", "path": "/AModeGeneral", "kxreg": "KX_REG_EVCS_MODE" },
    { "name": "Consumed", "path": "/ConsumedAmphours",
      "kxreg": { "0x0141": "", "others": "KX_REG_CAH" } },
    { "name": "Off reason", "path": "/OffReason",
      "kxreg": "KX_REG_DEVICE_OFF_REASON_2&1,KX_REG_DEVICE_OFF_REASON&1" },
    { "name": "AC out", "path": "/Ac/Out/L1/V",
      "kxreg": [ "KX_REG_AC_OUTPUT_L1_VOLTAGE", "KX_REG_AC_OUT_VOLTAGE" ] },
    { "name": "Cell 2", "path": "/Cell/2/V", "kxreg": "KX_REG_BATTERY_CELL_VOLTAGE[2]" },
    { "name": "DC in", "path": "/Dc/In/V", "kxreg": { "0xA040:0xA042":
        "KX_REG_DC_INPUT1_HIGH_VOLTAGE", "others": "KX_REG_DC_INPUT1_VOLTAGE" } },
    { "name": "Per product", "path": "/PerProduct", "kxreg": { "0xA100": "KX_REG_PER_PRODUCT_A",
        "0xA100,0xA101": "KX_REG_PER_PRODUCT_B", "others": "" } },
    { "name": "Two general keys", "path": "/TwoGeneral",
      "kxreg": { "others": "KX_REG_CAH", "general": "KX_REG_PRODUCT_ID" } },
    { "name": "Indexed", "path": "/Indexed/0", "ipath": "/Indexed/[0]",
      "kxreg": "KX_REG_IPATH_ONLY[0]" },
    { "name": "Unknown", "path": "/Unknown", "kxreg": "KX_REG_NOT_IN_DICTIONARY" },
    { "name": "No register", "path": "/Mgmt/Connection" },
    { "name": "Dup old", "path": "/Dup", "kxreg": "KX_REG_AC_OUT_VOLTAGE" },
    { "name": "Dup new", "path": "/Dup", "kxreg": "KX_REG_DC_INPUT1_VOLTAGE" }
] })";

// True means that the full text was written; the local QFile closes in its destructor, so the
// loaders can read the file straight after the call.
bool writeFile(const QString& path, const char* contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == qint64(qstrlen(contents));
}

// "5" becomes "[5]" and element 0 is returned. Text that does not parse gives an empty array, and
// at(0) on that is an undefined value, not a crash.
QJsonValue jsonValue(const QByteArray& json)
{
    // Wrapped in an array so scalars parse too.
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

} // namespace

// The tables of KxRegsHelper are static, so the tests share them without holding a helper object.
// A test that loads other files has to load the fixture again before it ends, because the slots
// after it rely on those tables.
class TestKxRegsHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void namesFromStringDef_data();
    void namesFromStringDef();
    void classification_data();
    void classification();
    void namesFromJson_data();
    void namesFromJson();
    void byteSizeOfType_data();
    void byteSizeOfType();
    void productIdsFromStr_data();
    void productIdsFromStr();

    void loadsDictionary();
    void loadsItemList();
    void codeFromItemPath_data();
    void codeFromItemPath();
    void itemPathFromCode_data();
    void itemPathFromCode();
    void namesAndPropsLookups();
    void callableFromQml();
    void missingFileEmptiesTables();
    void loadsShippedDefinitions();

private:
    // Holds the two fixture files and the broken one, and removes them together with the test
    // object.
    QTemporaryDir m_dir;
    QString m_dictionary;
    QString m_items;
};

void TestKxRegsHelper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dictionary = m_dir.filePath(QStringLiteral("kxregs.json"));
    m_items = m_dir.filePath(QStringLiteral("item_list.json"));
    QVERIFY(writeFile(m_dictionary, kDictionary));
    QVERIFY(writeFile(m_items, kItems));
    // The dictionary has to come before the item list: items store register ids, and these are
    // looked up by name while the list is loaded. In the reverse order the names would be unknown
    // and kept as id 0.
    KxRegsHelper::loadKxRegDataDefinition(m_dictionary);
    KxRegsHelper::loadKxRegItemsDefinition(m_items);
}

void TestKxRegsHelper::namesFromStringDef_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("names");

    const QString id = QStringLiteral("KX_REG_PRODUCT_ID");
    QTest::newRow("regular") << id << QStringList{id};
    // A trailing blank is dropped from the name, while a leading one keeps the text from matching
    // any form. Parts of an expression with alternatives are trimmed first, so there a leading
    // blank does no harm.
    QTest::newRow("regular, trailing blank") << id + u' ' << QStringList{id};
    QTest::newRow("leading blank fits no form") << u' ' + id << QStringList{};
    QTest::newRow("no prefix") << QStringLiteral("PRODUCT_ID") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("indexed") << QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE[2]")
                             << QStringList{QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE")};
    // Both bracket groups go, not just the last one.
    QTest::newRow("two index groups") << QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE[1][2]")
                                      << QStringList{QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE")};
    QTest::newRow("index without digits stays")
        << QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE[a]")
        << QStringList{QStringLiteral("KX_REG_BAT_N_CELL_VOLTAGE[a]")};
    // The inner [1] is removed once, which leaves "[]", and the [2] at the end goes as well. The
    // result is not scanned again, so the empty brackets remain in the name.
    QTest::newRow("only the inner index of nested brackets goes")
        << QStringLiteral("KX_REG_CELL[[1]]x[2]") << QStringList{QStringLiteral("KX_REG_CELL[]x")};
    // U+0663 is the Arabic-Indic digit three. Unicode counts it as a digit, so this row fails if
    // the index pattern is widened from 0-9 to digits in general.
    QTest::newRow("an index of other digits than 0-9 stays")
        << QStringLiteral("KX_REG_CELL[\u0663][2]")
        << QStringList{QStringLiteral("KX_REG_CELL[\u0663]")};
    // An index at the end is enough for this form, without the KX_REG_ prefix. The comparison row
    // further down shows that "==" does require the prefix.
    QTest::newRow("indexed without prefix")
        << QStringLiteral("CELL_VOLTAGE[3]") << QStringList{QStringLiteral("CELL_VOLTAGE")};
    QTest::newRow("bit test") << QStringLiteral("KX_REG_LINK_ALTERNATOR_STATUS&1")
                              << QStringList{QStringLiteral("KX_REG_LINK_ALTERNATOR_STATUS")};
    QTest::newRow("bit test, blanks") << QStringLiteral("KX_REG_LINK_STATUS & 4")
                                      << QStringList{QStringLiteral("KX_REG_LINK_STATUS")};
    // A bit test needs a decimal mask other than 0. Otherwise the text counts as a regular name
    // and comes back whole, with "&0" or "&0x01" still attached.
    QTest::newRow("mask 0 is regular") << QStringLiteral("KX_REG_FIRST_USE_SETUP&0")
                                       << QStringList{QStringLiteral("KX_REG_FIRST_USE_SETUP&0")};
    QTest::newRow("hex mask is regular")
        << QStringLiteral("KX_REG_FIRST_USE_SETUP&0x01")
        << QStringList{QStringLiteral("KX_REG_FIRST_USE_SETUP&0x01")};
    QTest::newRow("comparison") << QStringLiteral("KX_REG_ZCM_AUX_INPUT==0")
                                << QStringList{QStringLiteral("KX_REG_ZCM_AUX_INPUT")};
    QTest::newRow("comparison without prefix fits no form")
        << QStringLiteral("AUX_INPUT==0") << QStringList{};
    // A bit test or comparison cuts the text at its operator and leaves the index in the name,
    // unlike the plain indexed form. The two rows below this point keep that difference in place.
    QTest::newRow("indexed bit test keeps index")
        << QStringLiteral("KX_REG_BAT_N_STATUS[1]&2")
        << QStringList{QStringLiteral("KX_REG_BAT_N_STATUS[1]")};
    QTest::newRow("indexed comparison keeps index")
        << QStringLiteral("KX_REG_BAT_N_STATUS[1]==3")
        << QStringList{QStringLiteral("KX_REG_BAT_N_STATUS[1]")};
    // "?" and "," split the expression, and the parts are then treated like expressions of their
    // own. That is why the indexes disappear here.
    QTest::newRow("alternatives on value")
        << QStringLiteral("KX_REG_ALARM_REASON[3]?KX_REG_WARNING_REASON[3]")
        << QStringList{QStringLiteral("KX_REG_ALARM_REASON"),
                       QStringLiteral("KX_REG_WARNING_REASON")};
    QTest::newRow("alternatives on presence")
        << QStringLiteral("KX_REG_DEVICE_OFF_REASON_2&1,KX_REG_DEVICE_OFF_REASON&1")
        << QStringList{QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"),
                       QStringLiteral("KX_REG_DEVICE_OFF_REASON")};
    QTest::newRow("parts are trimmed")
        << QStringLiteral("KX_REG_A , KX_REG_B==1 ? KX_REG_C")
        << QStringList{QStringLiteral("KX_REG_A"), QStringLiteral("KX_REG_B"),
                       QStringLiteral("KX_REG_C")};
    // The two orders of "?" and "," must give the same flat list from left to right, so neither
    // separator may hide the names behind the other.
    QTest::newRow("A?B,C") << QStringLiteral("KX_REG_A?KX_REG_B,KX_REG_C")
                           << QStringList{QStringLiteral("KX_REG_A"), QStringLiteral("KX_REG_B"),
                                          QStringLiteral("KX_REG_C")};
    QTest::newRow("A,B?C") << QStringLiteral("KX_REG_A,KX_REG_B?KX_REG_C")
                           << QStringList{QStringLiteral("KX_REG_A"), QStringLiteral("KX_REG_B"),
                                          QStringLiteral("KX_REG_C")};
    // Empty parts, in the middle or after a trailing comma, are skipped and leave no empty name in
    // the list.
    QTest::newRow("empty part") << QStringLiteral("KX_REG_A,,KX_REG_B,")
                                << QStringList{QStringLiteral("KX_REG_A"),
                                               QStringLiteral("KX_REG_B")};
    // Duplicates stay, so the list keeps one entry for each part and its order can be matched with
    // the expression.
    QTest::newRow("same name twice")
        << QStringLiteral("KX_REG_A[1]?KX_REG_A[2]")
        << QStringList{QStringLiteral("KX_REG_A"), QStringLiteral("KX_REG_A")};
}

void TestKxRegsHelper::namesFromStringDef()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, names);
    QCOMPARE(KxRegsHelper::getKxRegNamesFromStringDef(expression), names);
}

void TestKxRegsHelper::classification_data()
{
    // Columns: presence, value, comparison, and-wise, indexable, regular.
    QTest::addColumn<QString>("expression");
    // Six characters in a fixed order, with a dash where the form does not apply. "---A--" means
    // that the expression is a bit test and nothing else.
    QTest::addColumn<QString>("forms");

    QTest::newRow("regular") << QStringLiteral("KX_REG_A") << QStringLiteral("-----R");
    QTest::newRow("indexed") << QStringLiteral("KX_REG_A[1]") << QStringLiteral("----I-");
    // The index must close the text. With an "x" after it the expression falls back to a regular
    // name.
    QTest::newRow("index not at end") << QStringLiteral("KX_REG_A[1]x") << QStringLiteral("-----R");
    QTest::newRow("bit test") << QStringLiteral("KX_REG_A&3") << QStringLiteral("---A--");
    // An operator outranks the index: the bit test is reported and "indexable" is not, although
    // the name carries an index.
    QTest::newRow("indexed bit test")
        << QStringLiteral("KX_REG_A[1]&3") << QStringLiteral("---A--");
    QTest::newRow("mask not last part")
        << QStringLiteral("KX_REG_A&3&x") << QStringLiteral("-----R");
    QTest::newRow("comparison") << QStringLiteral("KX_REG_A==2") << QStringLiteral("--C---");
    // The text ends in an index, which alone would make it indexable, but the comparison takes
    // precedence.
    QTest::newRow("comparison, index at end")
        << QStringLiteral("KX_REG_A==B[2]") << QStringLiteral("--C---");
    QTest::newRow("value alternatives")
        << QStringLiteral("KX_REG_A?KX_REG_B") << QStringLiteral("-V----");
    // Alternatives outrank the forms of their parts: the second part is indexed, yet the whole is
    // reported as presence alternatives alone.
    QTest::newRow("presence alternatives")
        << QStringLiteral("KX_REG_A,KX_REG_B[1]") << QStringLiteral("P-----");
    // The two kinds of alternatives are the one pair that may apply together. They also do without
    // the KX_REG_ prefix, which the comparison in the next row lacks and is rejected for.
    QTest::newRow("both alternatives") << QStringLiteral("A?B,C") << QStringLiteral("PV----");
    QTest::newRow("no prefix") << QStringLiteral("A==1") << QStringLiteral("------");
}

void TestKxRegsHelper::classification()
{
    QFETCH(QString, expression);
    QFETCH(QString, forms);
    // The six answers are joined into one text, so a single failed comparison shows the full
    // picture, including a form that applies when it should not.
    QString got;
    got += KxRegsHelper::isKxRegDefAlternativesOnPresence(expression) ? u'P' : u'-';
    got += KxRegsHelper::isKxRegDefAlternativesOnValue(expression) ? u'V' : u'-';
    got += KxRegsHelper::isKxRegDefComparison(expression) ? u'C' : u'-';
    got += KxRegsHelper::isKxRegDefAndWise(expression) ? u'A' : u'-';
    got += KxRegsHelper::isKxRegDefIndexable(expression) ? u'I' : u'-';
    got += KxRegsHelper::isKxRegRegularDef(expression) ? u'R' : u'-';
    QCOMPARE(got, forms);
}

// A top-level text is read as an expression, while an array gives at most one name for each
// element.
void TestKxRegsHelper::namesFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("text") << QByteArray(R"("KX_REG_A[1]")") << QStringList{"KX_REG_A"};
    QTest::newRow("array") << QByteArray(R"(["KX_REG_A", "KX_REG_B"])")
                           << QStringList{"KX_REG_A", "KX_REG_B"};
    // As an element, "KX_REG_A,KX_REG_B" gives just KX_REG_A. The same text standing alone would
    // give both names.
    QTest::newRow("array element with alternatives gives its first")
        << QByteArray(R"(["KX_REG_A,KX_REG_B", "KX_REG_C"])")
        << QStringList{"KX_REG_A", "KX_REG_C"};
    QTest::newRow("nested array gives its first")
        << QByteArray(R"([["KX_REG_A", "KX_REG_B"], "KX_REG_C"])")
        << QStringList{"KX_REG_A", "KX_REG_C"};
    // Numbers, empty texts, texts without the prefix and null are passed over without a gap, so
    // KX_REG_A becomes the first name in the result.
    QTest::newRow("elements naming nothing add nothing")
        << QByteArray(R"([1, "", "junk", null, "KX_REG_A"])") << QStringList{"KX_REG_A"};
    QTest::newRow("number") << QByteArray("5") << QStringList{};
    QTest::newRow("boolean") << QByteArray("true") << QStringList{};
    // An object is not unpacked here, because its keys are product ids that this call has no means
    // to report. The item loader deals with objects, as loadsItemList() shows for "/Mode".
    QTest::newRow("object") << QByteArray(R"({"others": "KX_REG_A"})") << QStringList{};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void TestKxRegsHelper::namesFromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, names);
    const QJsonValue value = jsonValue(json);
    QCOMPARE(KxRegsHelper::getKxRegNamesFromJsonValue(value), names);
}

// For "un" and "sn" the number counts bits and is divided by 8; for byte arrays and strings it
// already counts bytes.
void TestKxRegsHelper::byteSizeOfType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");

    QTest::newRow("un8") << "un8" << 1;
    QTest::newRow("un16") << "un16" << 2;
    QTest::newRow("un24") << "un24" << 3;
    QTest::newRow("sn32") << "sn32" << 4;
    QTest::newRow("un64") << "un64" << 8;
    QTest::newRow("un96") << "un96" << 12;
    QTest::newRow("un160") << "un160" << 20;
    // The bit count is reduced to 8 bits before the division: 264 becomes 8, and 8 / 8 gives 1,
    // not 33.
    QTest::newRow("bits taken modulo 256") << "un264" << 1;
    QTest::newRow("un without number") << "un" << 0;
    QTest::newRow("bytearray34") << "bytearray34" << 34;
    QTest::newRow("bytearray52") << "bytearray52" << 52;
    QTest::newRow("bytearray") << "bytearray" << 0;
    // The size has to fit a quint8, so 300 is reduced by 256 to 44.
    QTest::newRow("bytearray low 8 bits") << "bytearray300" << 44;
    // 70000 does not fit 16 bits and counts as no number, so the result is 0. Reducing it modulo
    // 256 would give 112 instead.
    QTest::newRow("bytearray above 65535") << "bytearray70000" << 0;
    // The number is also found inside brackets, here after a string type.
    QTest::newRow("stringZeroEnded[16]") << "stringZeroEnded[16]" << 16;
    QTest::newRow("stringZeroEnded[80]") << "stringZeroEnded[80]" << 80;
    QTest::newRow("string32") << "string32" << 32;
    QTest::newRow("string") << "string" << 0;
    // A type without a known prefix and number has size 0, which means that the size is not known
    // from the type, not that the register is empty.
    QTest::newRow("float") << "float" << 0;
    QTest::newRow("block") << "block" << 0;
    QTest::newRow("command") << "command" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("prefix is case-sensitive") << "UN16" << 0;
}

void TestKxRegsHelper::byteSizeOfType()
{
    QFETCH(QString, type);
    QFETCH(int, size);
    QCOMPARE(int(KxRegsHelper::getByteSizeOfKxRegFromType(type)), size);
}

void TestKxRegsHelper::productIdsFromStr_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<quint16>>("ids"); // sorted; a count of 0 means "see size"
    QTest::addColumn<int>("size");

    QTest::newRow("one id") << "0x0141" << QList<quint16>{0x0141} << 1;
    // The ids are read as hexadecimal with or without "0x", so digits alone do not mean a decimal
    // number.
    QTest::newRow("without prefix") << "A3E1" << QList<quint16>{0xA3E1} << 1;
    QTest::newRow("list") << "0xA3E1,0xA3E9" << QList<quint16>{0xA3E1, 0xA3E9} << 2;
    QTest::newRow("range") << "0xC023:0xC027"
                           << QList<quint16>{0xC023, 0xC024, 0xC025, 0xC026, 0xC027} << 5;
    // The bounds of a range may come in either order and are both included.
    QTest::newRow("reversed range") << "2:1" << QList<quint16>{1, 2} << 2;
    QTest::newRow("range and id") << "0xA040:0xA041,0xA100"
                                  << QList<quint16>{0xA040, 0xA041, 0xA100} << 3;
    // Product id 0 stands for "no particular product". Text that is no usable id ends up there
    // too, so "others", "general" or a mistyped key are treated alike.
    QTest::newRow("others") << "others" << QList<quint16>{0} << 1;
    QTest::newRow("empty") << "" << QList<quint16>{0} << 1;
    // Too large a product id is not cut to its low 16 bits but becomes 0. Register ids in the
    // dictionary behave differently: 0x1EDD0 is kept as 0xEDD0.
    QTest::newRow("above 16 bits") << "0x10000" << QList<quint16>{0} << 1;
    // The empty part after the comma adds product 0, so such a key covers product 0x0141 and the
    // general case together.
    QTest::newRow("empty list part") << "0x0141," << QList<quint16>{0, 0x0141} << 2;
    // A range up to the last id must end (a 16-bit counter never would).
    QTest::newRow("range to 0xFFFF") << "0xFFF0:0xFFFF" << QList<quint16>{} << 16;
    // 65536 ids do not fit a 16-bit count either, so the size is compared as an int.
    QTest::newRow("whole id space") << "0x0000:0xFFFF" << QList<quint16>{} << 65536;
}

void TestKxRegsHelper::productIdsFromStr()
{
    QFETCH(QString, key);
    QFETCH(QList<quint16>, ids);
    QFETCH(int, size);
    const QSet<quint16> got = KxRegsHelper::getProductIdsFromStr(key);
    // The size is checked for every row, and it is the sole check for the two large ranges, whose
    // ids are not spelled out.
    QCOMPARE(got.size(), size);
    if (!ids.isEmpty()) {
        // A QSet has no fixed order, so the ids are sorted before they are compared with the list.
        QList<quint16> sorted = got.values();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, ids);
    }
}

void TestKxRegsHelper::loadsDictionary()
{
    // The returned hash leads from name to id. The properties are held apart from it, by id, which
    // is why the two can disagree for repeated names and ids further down.
    const QHash<QString, quint16> names = KxRegsHelper::loadKxRegDataDefinition(m_dictionary);

    // Left out: id 0, an id that is no number, an empty name, a missing id,
    // an element that is no object.
    QVERIFY(!names.contains(QStringLiteral("KX_REG_INVALID")));
    QVERIFY(!names.contains(QStringLiteral("KX_REG_BAD_ID")));
    QVERIFY(!names.contains(QStringLiteral("KX_REG_NO_ID")));
    QVERIFY(!names.contains(QString()));
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(0).name, QString());
    // The entry has a valid id but an empty name. It must be missing from the property table as
    // well, and code 0 in the answer is the sign of an entry not found.
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(0x0300).code, quint16(0));

    const KxRegsHelper::KxRegProps product = KxRegsHelper::getKxRegPropsFromCode(ProductId);
    QCOMPARE(product.id, QStringLiteral("0x0100"));
    QCOMPARE(product.code, quint16(256));
    QCOMPARE(product.name, QStringLiteral("KX_REG_PRODUCT_ID"));
    QCOMPARE(product.type, QStringLiteral("un16"));
    // The size is not in the file; it is derived from the type, 16 bits here giving 2 bytes.
    QCOMPARE(product.byteSize, quint8(2));

    // A name given twice maps to the later id; both ids keep their properties.
    QCOMPARE(names.value(QStringLiteral("KX_REG_DUP")), quint16(Dup2));
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Dup1).type, QStringLiteral("un8"));
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Dup2).type, QStringLiteral("un16"));

    // An id shared by two names keeps the properties of the later one.
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Alias).name, QStringLiteral("KX_REG_ALIAS_A"));
    // The later entry has type un32, so the 4 confirms that type and size were replaced together
    // with the name.
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Alias).byteSize, quint8(4));

    // Three digits, no type; more than 16 bits keeps the low 16.
    QCOMPARE(names.value(QStringLiteral("KX_REG_SHORT_ID")), quint16(ShortId));
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(ShortId).type, QString());
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(ShortId).byteSize, quint8(0));
    // The id text stays as the file has it, while the code used for the look-up is cut to 16 bits.
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Wide).id, QStringLiteral("0x1EDD0"));
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(Wide).byteSize, quint8(34));
}

void TestKxRegsHelper::loadsItemList()
{
    const QHash<QString, KxRegsHelper::KxItemProps> items =
        KxRegsHelper::loadKxRegItemsDefinition(m_items);

    // An item with an "ipath" is left out of the table although it has a path and a register. The
    // reverse search for its register therefore finds nothing.
    QVERIFY(!items.contains(QStringLiteral("/Indexed/0")));
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegCode(IpathOnly), QString());

    const KxRegsHelper::KxItemProps mode = items.value(QStringLiteral("/Mode"));
    QCOMPARE(mode.name, QStringLiteral("Mode"));
    QCOMPARE(mode.path, QStringLiteral("/Mode"));
    // "others" stands for product 0, and its registers go to the general list and not to the
    // product-specific map.
    QCOMPARE(mode.kxRegCodes, QList<quint16>{DeviceMode});
    // 0xC023:0xC027 gives five products and 0xC070 one more. The map has an entry for each single
    // product, not for each key of the file.
    QCOMPARE(mode.productSpecificKxRegCodes.size(), 6);
    QCOMPARE(mode.productSpecificKxRegCodes.value(0xC070), QList<quint16>{EvcsMode});

    const KxRegsHelper::KxItemProps dcIn = items.value(QStringLiteral("/Dc/In/V"));
    QCOMPARE(dcIn.productSpecificKxRegCodes.keys().size(), 3);
    for (quint16 product = 0xA040; product <= 0xA042; ++product)
        QCOMPARE(dcIn.productSpecificKxRegCodes.value(product), QList<quint16>{DcIn1High});
    QCOMPARE(dcIn.kxRegCodes, QList<quint16>{DcIn1});

    // Empty expression: the product has a list, and it is empty.
    const KxRegsHelper::KxItemProps cah = items.value(QStringLiteral("/ConsumedAmphours"));
    // contains() and isEmpty() are both needed: a missing product also gives an empty list from
    // value(), but a missing product falls back to the general list and an empty one does not.
    QVERIFY(cah.productSpecificKxRegCodes.contains(0x0141));
    QVERIFY(cah.productSpecificKxRegCodes.value(0x0141).isEmpty());

    // The order of the alternatives is kept, because the look-up from path to register answers
    // with the first of them.
    QCOMPARE(items.value(QStringLiteral("/OffReason")).kxRegCodes,
             (QList<quint16>{OffReason2, OffReason}));
    QCOMPARE(items.value(QStringLiteral("/Ac/Out/L1/V")).kxRegCodes,
             (QList<quint16>{AcOutL1, AcOut}));
    // The register expression carries the index [2], which is dropped before the name is looked
    // up. The item then points to the register as a whole.
    QCOMPARE(items.value(QStringLiteral("/Cell/2/V")).kxRegCodes, QList<quint16>{CellVoltage});
    // Both keys name product 0 and append, in key order ("general" < "others").
    QCOMPARE(items.value(QStringLiteral("/TwoGeneral")).kxRegCodes,
             (QList<quint16>{ProductId, Cah}));
    // A name missing from the dictionary is kept as id 0, but id 0 is the
    // "not found" of every look-up and leads to no path.
    QCOMPARE(items.value(QStringLiteral("/Unknown")).kxRegCodes, QList<quint16>{0});
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegCode(0), QString());
    // An item without "kxreg" is still loaded. Its path is known, but it leads to no register.
    QVERIFY(items.value(QStringLiteral("/Mgmt/Connection")).kxRegCodes.isEmpty());
    QVERIFY(items.contains(QStringLiteral("/Mgmt/Connection")));
    // The later of two entries with the same path wins.
    QCOMPARE(items.value(QStringLiteral("/Dup")).name, QStringLiteral("Dup new"));
}

void TestKxRegsHelper::codeFromItemPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("code");

    QTest::newRow("plain") << "/ProductId" << 0 << int(ProductId);
    QTest::newRow("plain, any product") << "/ProductId" << 0xC025 << int(ProductId);
    // 0xC025 lies inside the range 0xC023:0xC027, so the product's own list answers. 0xC028, a few
    // rows below, lies just outside and takes the general one.
    QTest::newRow("product in range") << "/Mode" << 0xC025 << int(EvcsMode);
    QTest::newRow("range start") << "/Mode" << 0xC023 << int(EvcsMode);
    QTest::newRow("single product") << "/Mode" << 0xC070 << int(EvcsMode);
    QTest::newRow("product 0 takes others") << "/Mode" << 0 << int(DeviceMode);
    QTest::newRow("product outside takes others") << "/Mode" << 0xC028 << int(DeviceMode);
    // The product has a list that is empty, and this ends the search with 0. Falling back to
    // "others" would give KX_REG_CAH for a product meant to have no register here.
    QTest::newRow("empty list for product") << "/ConsumedAmphours" << 0x0141 << 0;
    QTest::newRow("others of that item") << "/ConsumedAmphours" << 0x0142 << int(Cah);
    QTest::newRow("alternatives give the first") << "/OffReason" << 0 << int(OffReason2);
    QTest::newRow("array gives the first") << "/Ac/Out/L1/V" << 0 << int(AcOutL1);
    // Keys are taken in sorted order, and "0xA100" sorts before "0xA100,0xA101". The later key
    // replaces the list of product 0xA100, whereas keys that name product 0 add to the general
    // list.
    QTest::newRow("later key wins for a product") << "/PerProduct" << 0xA100 << int(PerProductB);
    QTest::newRow("other product of the later key") << "/PerProduct" << 0xA101 << int(PerProductB);
    QTest::newRow("unknown path") << "/Nope" << 0 << 0;
    // Paths are compared with their case, so "/mode" does not find "/Mode".
    QTest::newRow("path is exact") << "/mode" << 0 << 0;
    QTest::newRow("path without register") << "/Mgmt/Connection" << 0 << 0;
    QTest::newRow("indexed path not loaded") << "/Indexed/0" << 0 << 0;
}

void TestKxRegsHelper::codeFromItemPath()
{
    QFETCH(QString, path);
    QFETCH(int, productId);
    QFETCH(int, code);
    QCOMPARE(int(KxRegsHelper::getKxRegCodeFromItemPath(path, quint16(productId))), code);
    // The second look-up goes on from the code to the properties and must agree with the first.
    // Rows that expect 0 thereby also check that an unknown path gives the empty record.
    QCOMPARE(KxRegsHelper::getKxRegPropsFromItemPath(path, quint16(productId)).code, quint16(code));
}

void TestKxRegsHelper::itemPathFromCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << int(ProductId) << 0 << "/ProductId";
    // "/AModeGeneral" is a general match that sorts first; the product's own
    // list on "/Mode" is preferred.
    QTest::newRow("product-specific match preferred") << int(EvcsMode) << 0xC025 << "/Mode";
    // Without a product the special lists are left aside. "/Mode" names KX_REG_EVCS_MODE just for
    // certain products, so "/AModeGeneral" is the one match.
    QTest::newRow("general match") << int(EvcsMode) << 0 << "/AModeGeneral";
    // For 0xC025 "/Mode" stands for KX_REG_EVCS_MODE, so its general KX_REG_DEVICE_MODE must not
    // lead back to it. No other item uses that register, hence the empty path.
    QTest::newRow("product list hides the general list") << int(DeviceMode) << 0xC025 << "";
    QTest::newRow("general list without product list") << int(DeviceMode) << 0 << "/Mode";
    // The empty list of "/ConsumedAmphours" rules that item out for 0x0141. The search goes on and
    // finds KX_REG_CAH in the general list of "/TwoGeneral".
    QTest::newRow("empty product list") << int(Cah) << 0x0141 << "/TwoGeneral";
    // The search looks at the whole list of an item, so a register in second place also leads to
    // the path, although the path itself answers with the first.
    QTest::newRow("second alternative") << int(OffReason) << 0 << "/OffReason";
    // The first "/Dup" entry used this register but was replaced on loading. What remains is the
    // second element of "/Ac/Out/L1/V".
    QTest::newRow("replaced entry no longer matches") << int(AcOut) << 0 << "/Ac/Out/L1/V";
    // "/Dc/In/V" has its own list for 0xA040 with another register, which hides its general
    // KX_REG_DC_INPUT1_VOLTAGE. The second "/Dup" entry has no product list and matches.
    QTest::newRow("replacing entry") << int(DcIn1) << 0xA040 << "/Dup";
    QTest::newRow("unknown id") << 0x7777 << 0 << "";
}

void TestKxRegsHelper::itemPathFromCode()
{
    QFETCH(int, code);
    QFETCH(int, productId);
    QFETCH(QString, path);
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegCode(quint16(code), quint16(productId)), path);
}

void TestKxRegsHelper::namesAndPropsLookups()
{
    QCOMPARE(KxRegsHelper::getKxRegCodeFromKxRegName(QStringLiteral("KX_REG_CAH")), quint16(Cah));
    // Register names are matched with their case; the lower-case spelling gives 0, like a name
    // that does not exist.
    QCOMPARE(KxRegsHelper::getKxRegCodeFromKxRegName(QStringLiteral("kx_reg_cah")), quint16(0));
    QCOMPARE(KxRegsHelper::getKxRegCodeFromKxRegName(QStringLiteral("KX_REG_NOPE")), quint16(0));

    QCOMPARE(KxRegsHelper::getKxRegNameFromKxRegCode(Cah), QStringLiteral("KX_REG_CAH"));
    QCOMPARE(KxRegsHelper::getKxRegNameFromKxRegCode(0x7777), QString());
    // Either alias is acceptable; the answer must not change between calls.
    const QString alias = KxRegsHelper::getKxRegNameFromKxRegCode(Alias);
    QVERIFY(alias == QLatin1String("KX_REG_ALIAS_A") || alias == QLatin1String("KX_REG_ALIAS_B"));
    QCOMPARE(KxRegsHelper::getKxRegNameFromKxRegCode(Alias), alias);
    // The id a name used to have, before a later entry took the name.
    QCOMPARE(KxRegsHelper::getKxRegNameFromKxRegCode(Dup1), QString());

    QCOMPARE(KxRegsHelper::getKxRegNameFromItemPath(QStringLiteral("/Mode"), 0xC026),
             QStringLiteral("KX_REG_EVCS_MODE"));
    QCOMPARE(KxRegsHelper::getKxRegNameFromItemPath(QStringLiteral("/Nope")), QString());
    // The path exists, but its register name is not in the dictionary and was stored as id 0, so
    // no name comes back.
    QCOMPARE(KxRegsHelper::getKxRegNameFromItemPath(QStringLiteral("/Unknown")), QString());
    // The name is first turned into an id and then into a path, so the product preference of the
    // reverse search applies here as well.
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegName(QStringLiteral("KX_REG_EVCS_MODE"), 0xC070),
             QStringLiteral("/Mode"));
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegName(QStringLiteral("KX_REG_NOPE")), QString());

    QCOMPARE(KxRegsHelper::getKxRegPropsFromName(QStringLiteral("KX_REG_CAH")).type,
             QStringLiteral("sn32"));
    // An unknown name gives a record with empty texts and zeros. Code 0 is enough to recognise it,
    // because id 0 is not loaded from the dictionary.
    const KxRegsHelper::KxRegProps none = KxRegsHelper::getKxRegPropsFromName(QStringLiteral("x"));
    QVERIFY(none.id.isEmpty() && none.name.isEmpty() && none.type.isEmpty());
    QCOMPARE(none.code, quint16(0));
    QCOMPARE(none.byteSize, quint8(0));
}

void TestKxRegsHelper::callableFromQml()
{
    // The object is needed just as something to call from script. Its answers come from the static
    // tables filled in initTestCase().
    KxRegsHelper helper;
    QJSEngine engine;
    // The helper lives on the stack and has no parent. Without this call the engine would own the
    // wrapped object and could delete it during garbage collection.
    QJSEngine::setObjectOwnership(&helper, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("KxRegsHelper"), engine.newQObject(&helper));

    // The product id may be left out.
    QCOMPARE(
        engine.evaluate(QStringLiteral("KxRegsHelper.getKxRegCodeFromItemPath('/Mode')")).toInt(),
        int(DeviceMode));
    QCOMPARE(
        engine.evaluate(QStringLiteral("KxRegsHelper.getKxRegCodeFromItemPath('/Mode', 0xC025)"))
            .toInt(),
        int(EvcsMode));
    QCOMPARE(
        engine.evaluate(QStringLiteral("KxRegsHelper.getByteSizeOfKxRegFromType('un32')")).toInt(),
        4);
    const QVariant props =
        engine.evaluate(QStringLiteral("KxRegsHelper.getKxRegPropsFromName('KX_REG_CAH')"))
            .toVariant();
    // The record must reach the script and come back as the same C++ type, not as a plain map of
    // its fields.
    QVERIFY(props.canConvert<KxRegsHelper::KxRegProps>());
    QCOMPARE(props.value<KxRegsHelper::KxRegProps>().code, quint16(Cah));
}

void TestKxRegsHelper::missingFileEmptiesTables()
{
    // A failed load clears the table and does not keep the old content. GridCodesHelper behaves
    // the other way round and keeps what it has.
    QVERIFY(KxRegsHelper::loadKxRegDataDefinition(m_dir.filePath(QStringLiteral("none.json")))
                .isEmpty());
    QVERIFY(KxRegsHelper::loadKxRegItemsDefinition(m_dir.filePath(QStringLiteral("none.json")))
                .isEmpty());
    // The look-ups are asked as well, because an empty return value alone would not show that the
    // shared tables were emptied.
    QCOMPARE(KxRegsHelper::getKxRegCodeFromKxRegName(QStringLiteral("KX_REG_CAH")), quint16(0));
    QCOMPARE(KxRegsHelper::getKxRegCodeFromItemPath(QStringLiteral("/ProductId")), quint16(0));
    QCOMPARE(KxRegsHelper::getItemPathFromKxRegCode(ProductId), QString());

    const QString broken = m_dir.filePath(QStringLiteral("broken.json"));
    // The JSON breaks off after a complete id, and still no entry may be taken from it.
    QVERIFY(writeFile(broken, "{ \"kxregs\": [ { \"id\": \"0x0100\", "));
    QVERIFY(KxRegsHelper::loadKxRegDataDefinition(broken).isEmpty());

    // Later tests of this case see the fixture again.
    KxRegsHelper::loadKxRegDataDefinition(m_dictionary);
    // Loaded after the dictionary, as in initTestCase(), so that the register names can be
    // resolved again.
    KxRegsHelper::loadKxRegItemsDefinition(m_items);
}

void TestKxRegsHelper::loadsShippedDefinitions()
{
    const QString dir = tcSourceFile(KX_SHARED_DEFINITIONS_DIR);
    const QString dictionary = dir + QStringLiteral("/kxregs.json");
    const QString items = dir + QStringLiteral("/item_list.json");
    // The test is skipped before anything is loaded, so the fixture tables are still in place for
    // whatever runs next.
    if (!QFile::exists(dictionary) || !QFile::exists(items))
        QSKIP("the shipped dictionary files are not in the tree");

    const QHash<QString, quint16> names = KxRegsHelper::loadKxRegDataDefinition(dictionary);
    const QHash<QString, KxRegsHelper::KxItemProps> paths =
        KxRegsHelper::loadKxRegItemsDefinition(items);
    QVERIFY(!names.isEmpty());
    QVERIFY(!paths.isEmpty());
    QVERIFY(!names.contains(QString()));
    // value() gives 0 for a missing name, so the check that follows is what proves that the
    // register exists.
    const quint16 productId = names.value(QStringLiteral("KX_REG_PRODUCT_ID"));
    QVERIFY(productId != 0);
    QCOMPARE(KxRegsHelper::getKxRegPropsFromCode(productId).name,
             QStringLiteral("KX_REG_PRODUCT_ID"));
    // Ties the two shipped files together: the path in the item list has to lead to the id that
    // the dictionary gives to the name.
    QCOMPARE(KxRegsHelper::getKxRegCodeFromItemPath(QStringLiteral("/ProductId")), productId);

    // The shipped files have replaced the shared tables, so the fixture is put back, dictionary
    // first.
    KxRegsHelper::loadKxRegDataDefinition(m_dictionary);
    KxRegsHelper::loadKxRegItemsDefinition(m_items);
}

// Provides the QCoreApplication that QJSEngine requires in callableFromQml(), without needing a
// display.
QTEST_GUILESS_MAIN(TestKxRegsHelper)
#include "tst_kxregshelper.moc"
