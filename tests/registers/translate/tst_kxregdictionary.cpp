// The register dictionary loader: every loader message, selectors and
// ranges, alternatives, ipaths, and the shipped dictionary files.

#include "platform/logcore/LogSecret.h"
#include "registers/tables/KxregTables.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "registers/translate/KxregTranslators.h"
#include "tests/registers/translate/KxregTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include <algorithm>

using Path = KxregDictionary::Path;
using kxregtest::loadDictionary;
using kxregtest::LogCapture;

namespace {

// A register file with the usual registers of these cases.
QByteArray regs(const QByteArray& extra = {})
{
    // The extra text is pasted straight after the last register, so it must start with a comma, as
    // in regs(R"(, {...})"). KX_REG_PRODUCT_ID is here because it has a translation function,
    // KX_REG_NODEC because it has no decoder. Later cases depend on both traits and on the scale
    // of 100 on KX_REG_A.
    return R"({"kxregs": [
        {"id": "0x0100", "name": "KX_REG_PRODUCT_ID", "translate_function": "cbor-value-un8"},
        {"id": "0x0200", "name": "KX_REG_A", "type": "un16", "scale": 100},
        {"id": "0x0201", "name": "KX_REG_B", "type": "un8"},
        {"id": "0x0202", "name": "KX_REG_C", "type": "un8"},
        {"id": "0x0203", "name": "KX_REG_NODEC", "type": "un24"})" +
           extra + "]}";
}

QByteArray items(const QByteArray& body)
{
    // Only the array is supplied here. The body brings its own commas between items, and an empty
    // body would give an empty list.
    return "{\"items\": [" + body + "]}";
}

} // namespace

// QtTest runs the private slots in declaration order and calls a slot ending in _data first, to
// fill the table for its namesake. Each case loads its own small dictionary from text into
// mDictionary and then checks the records, the look-up tables or the captured warnings.
class TestKxregDictionary : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and after each data row, so no row sees paths
    // left by the row before it.
    void cleanup() { mDictionary = KxregDictionary(); }

    void loaderMessages_data();
    void loaderMessages();
    void selectorsAndRanges();
    void productMatching();
    void atomsAndAlternatives();
    void scaleAndFlags();
    void ipathNormalisation();
    void duplicatePathsAndUnusedRegisters();
    void injectedTranslators();
    void movedDictionaryKeepsItsRecords();
    void pathLookupsRoundTrip_data();
    void pathLookupsRoundTrip();
    void slotsOfARegisterNewestPathFirst();
    void missingFilesLoadEmpty();
    void shippedFilesLoadWithoutWarnings();

private:
    // Returns null for an undefined path, so check the result before using it. The text is decoded
    // as Latin-1, which is why the cases with letters beyond ASCII call mDictionary.path() with a
    // QStringLiteral instead.
    const Path* path(const char* p) const { return mDictionary.path(QString::fromLatin1(p)); }

    // Owns the records that the path() pointers refer to. Take such pointers after loading, and do
    // not keep them across another load into this member.
    KxregDictionary mDictionary;
};

void TestKxregDictionary::loaderMessages_data()
{
    // The message column holds a part of the expected warning, not the full line, so some rows
    // start in the middle of a sentence.
    QTest::addColumn<QByteArray>("kxregs");
    QTest::addColumn<QByteArray>("itemList");
    QTest::addColumn<QString>("message");

    // A translation function and a scale exclude each other. The register is refused as a whole,
    // so the item that uses it causes further warnings, which the row tolerates.
    QTest::newRow("translate function and scale")
        << regs(
               R"(, {"id": "0x0300", "name": "KX_REG_X", "translate_function": "cbor-list", "scale": 10})")
        << items(R"({"path": "/X", "kxreg": "KX_REG_X"})")
        << "\"KX_REG_X\" has a translation function and a scale specified";
    // The valid "type" does not rescue the register: an unknown function name is reported even
    // though un8 alone would have been enough.
    QTest::newRow("unknown translate function")
        << regs(
               R"(, {"id": "0x0300", "name": "KX_REG_X", "translate_function": "no_such", "type": "un8"})")
        << items(R"({"path": "/X", "kxreg": "KX_REG_X"})")
        << "translation function defined for kxreg \"KX_REG_X\" but no translation function "
           "found!!";
    // The names in onChangeRetrieve are resolved against the other registers of the file. The item
    // is needed so that KX_REG_X itself counts as used.
    QTest::newRow("unknown onChangeRetrieve target")
        << regs(
               R"(, {"id": "0x0300", "name": "KX_REG_X", "type": "un8", "onChangeRetrieve": ["KX_REG_NOPE"]})")
        << items(R"({"path": "/X", "kxreg": "KX_REG_X"})")
        << "Unknown kxreg name \"KX_REG_NOPE\" in onChangeRetrieve of \"KX_REG_X\"";
    // With no path to quote, the warning identifies the item by its "name", so this item must have
    // one.
    QTest::newRow("empty path") << regs() << items(R"({"name": "Nameless", "kxreg": "KX_REG_A"})")
                                << "empty path found for \"Nameless\"";
    QTest::newRow("path without slash")
        << regs() << items(R"({"name": "N", "path": "Dc/V", "kxreg": "KX_REG_A"})")
        << "path \"Dc/V\" of \"N\" does not start with a /";
    // The path itself is well formed here, so the warning can only come from the ipath.
    QTest::newRow("ipath without slash")
        << regs()
        << items(R"({"name": "N", "path": "/Dc/0/V", "ipath": "Dc/[0]/V", "kxreg": "KX_REG_A[0]"})")
        << "ipath \"Dc/[0]/V\" of \"N\" does not start with a /";
    QTest::newRow("no kxreg") << regs() << items(R"({"path": "/Mgmt/Connection"})")
                              << "path \"/Mgmt/Connection\" has no kxreg defined";
    // Without "others", products outside the listed selectors would have no entry to fall back on.
    QTest::newRow("object without others")
        << regs() << items(R"({"path": "/X", "kxreg": {"0x0141": "KX_REG_A"}})")
        << "product specific kxreg must at least contain \"others\"";
    // QJsonObject keeps its keys sorted, so the order in the text does not matter. "zzz" sorts
    // after "others" and becomes the last key, while selectors starting with a digit sort before
    // it.
    QTest::newRow("key sorting after others")
        << regs() << items(R"({"path": "/X", "kxreg": {"others": "KX_REG_A", "zzz": "KX_REG_B"}})")
        << "product specific kxreg last entry must be \"others\"";
    // The message ends in 2 although the item holds 5, so the expected text is not an echo of the
    // value.
    QTest::newRow("number as kxreg") << regs() << items(R"({"path": "/X", "kxreg": 5})")
                                     << "path \"/X\" has an unsupported kxreg definition: 2";
    // JSON null takes another branch than the number above and gets a message of its own.
    QTest::newRow("null as kxreg")
        << regs() << items(R"({"path": "/X", "kxreg": null})")
        << "has a kxreg definition that is not a (comma separated) string or array of strings.";
    // The low end is one above the high end, the smallest reversal that can be written.
    QTest::newRow("invalid range")
        << regs()
        << items(R"({"path": "/X", "kxreg": {"0xA1B2:0xA1B1": "KX_REG_A", "others": "KX_REG_B"}})")
        << "path \"/X\" has an invalid product range: \"0xA1B2:0xA1B1\"";
    // A range has exactly two parts around one colon. Here the numbers themselves are valid and
    // only the third part makes it fail.
    QTest::newRow("range with three parts")
        << regs()
        << items(R"({"path": "/X", "kxreg": {"1:2:3": "KX_REG_A", "others": "KX_REG_B"}})")
        << "has an invalid product range: \"1:2:3\"";
    // The atom consists of an index alone, so nothing is left as the register name once "[1]" is
    // taken off.
    QTest::newRow("invalid name") << regs() << items(R"({"path": "/X", "kxreg": "[1]"})")
                                  << "path \"/X\" contains invalid kxreg name \"[1]\"";
    QTest::newRow("unknown register")
        << regs() << items(R"({"path": "/X", "kxreg": "KX_REG_NOPE"})")
        << "path \"/X\" has an unknown kxreg definition \"KX_REG_NOPE\"";
    // An index picks one of the decoded values, so it needs a register that can be decoded.
    // KX_REG_NODEC is of type un24, for which there is no decoder.
    QTest::newRow("index without decoder")
        << regs() << items(R"({"path": "/X", "kxreg": "KX_REG_NODEC[1]"})")
        << "contains index conversion but kxreg \"KX_REG_NODEC\" has no fromKxreg translation "
           "function";
    // Alternatives joined by "?" are chosen by value and must all be index atoms. KX_REG_A[0]
    // qualifies, the bare KX_REG_B does not.
    QTest::newRow("value atom among value alternatives")
        << regs() << items(R"({"path": "/X", "kxreg": "KX_REG_A[0]?KX_REG_B"})")
        << "path \"/X\" uses alternate kxregs but \"KX_REG_B\" has a non-index conversion";
    // A mask works on a plain number, so it is refused on a register whose content goes through a
    // translation function.
    QTest::newRow("mask on a translated register")
        << regs() << items(R"({"path": "/X", "kxreg": "KX_REG_PRODUCT_ID&1"})")
        << "a non index conversion but kxreg \"KX_REG_PRODUCT_ID\" has a translation function";
    // The input is the same as in "unknown register", because one bad atom gives two warnings: one
    // for the atom, then one for the entry left with no conversion. A plain string expression is
    // filed under "others", hence that name in the message.
    QTest::newRow("nothing valid for the range")
        << regs() << items(R"({"path": "/X", "kxreg": "KX_REG_NOPE"})")
        << "path \"/X\" not added for product range \"others\" due to missing valid kxregs/kxreg "
           "definition";
}

void TestKxregDictionary::loaderMessages()
{
    QFETCH(QByteArray, kxregs);
    QFETCH(QByteArray, itemList);
    QFETCH(QString, message);

    // The capture must exist before the load, since the warnings are logged while the files are
    // read.
    LogCapture log;
    // Loading succeeds in every row: a faulty register or item is reported and skipped, and does
    // not fail the whole dictionary.
    QVERIFY(loadDictionary(&mDictionary, kxregs, itemList));
    bool found = false;
    // One line must have both the loader's prefix and the message. Other warnings are allowed,
    // because many rows cause more than one.
    for (const QString& line : std::as_const(log.warnings))
        found =
            found || (line.startsWith(QLatin1String("[KXGTLR] init ")) && line.contains(message));
    if (!found)
        qInfo() << "warnings:" << log.warnings;
    QVERIFY(found);
}

void TestKxregDictionary::selectorsAndRanges()
{
    LogCapture log;
    // The items cover the selector forms: an empty expression for one product, a comma list, a
    // range, a decimal number, a bad selector, an empty expression for the whole item, and a value
    // that is not a string.
    QVERIFY(loadDictionary(&mDictionary, regs(), items(R"(
        {"path": "/Ttg", "kxreg": {"0x0141": "", "others": "KX_REG_A"}},
        {"path": "/Multi", "kxreg": {"0xA3E1,0xA3E9": "KX_REG_B", "others": "KX_REG_A"}},
        {"path": "/Range", "kxreg": {"0xA480:0xA4BF": "KX_REG_B", "others": "KX_REG_A"}},
        {"path": "/Dec", "kxreg": {"321": "KX_REG_B", "others": "KX_REG_A"}},
        {"path": "/OnlyBad", "kxreg": {"bad": "KX_REG_B", "others": "KX_REG_A"}},
        {"path": "/Empty", "kxreg": ""},
        {"path": "/NumberValue", "kxreg": {"0x0001": 5, "others": "KX_REG_A"}}
    )")));

    const Path* ttg = path("/Ttg");
    QVERIFY(ttg);
    // The empty expression for 0x0141 still makes an entry. That entry has no conversions and
    // shields the product from "others": 0x0141 gets null, while 0x0142 falls through to KX_REG_A.
    QCOMPARE(ttg->kxregs.size(), 2);
    QVERIFY(ttg->kxregs.at(0).conversions.isEmpty());
    // The second argument is a register id to look for, and 0 accepts whichever register the entry
    // uses. The third receives the kind of alternatives and may be null.
    QVERIFY(!ttg->findKxregConversionsForProduct(0x0141, 0, nullptr));
    QVERIFY(ttg->findKxregConversionsForProduct(0x0142, 0, nullptr));

    const Path* multi = path("/Multi");
    // A comma list is split into one entry per product id, so two ids and "others" make three
    // entries.
    QCOMPARE(multi->kxregs.size(), 3);
    QCOMPARE(multi->kxregs.at(0).range.low, ushort(0xA3E1));
    QCOMPARE(multi->kxregs.at(1).range.low, ushort(0xA3E9));
    QVERIFY(multi->kxregs.at(2).range.isOthers());
    QCOMPARE(multi->findKxregConversionsForProduct(0xA3E9, 0, nullptr)->first().kxregDef->id,
             ushort(0x0201));
    // 0xA3E5 lies between the two listed ids but is not one of them. A list is not a range, so the
    // product gets KX_REG_A from "others".
    QCOMPARE(multi->findKxregConversionsForProduct(0xA3E5, 0, nullptr)->first().kxregDef->id,
             ushort(0x0200));

    // Both ends of a range belong to it: 0xA4BF still gets KX_REG_B, and 0xA4C0, one further, gets
    // KX_REG_A.
    const Path* range = path("/Range");
    QCOMPARE(range->findKxregConversionsForProduct(0xA4BF, 0, nullptr)->first().kxregDef->id,
             ushort(0x0201));
    QCOMPARE(range->findKxregConversionsForProduct(0xA4C0, 0, nullptr)->first().kxregDef->id,
             ushort(0x0200));
    // Asking for a register the product's entry does not use gives nothing.
    QVERIFY(!range->findKxregConversionsForProduct(0xA480, 0x0200, nullptr));

    // Selectors without 0x are read as decimal, so "321" is product 0x0141.
    QCOMPARE(path("/Dec")->kxregs.at(0).range.low, ushort(321));
    // The bad selector is dropped alone; the item keeps "others".
    QCOMPARE(path("/OnlyBad")->kxregs.size(), 1);
    // An empty expression still defines the path, serving no product.
    QVERIFY(path("/Empty"));
    // Compare "/Ttg": an empty expression for the whole item leaves no entries at all, while an
    // empty one under a selector leaves an entry without conversions.
    QVERIFY(path("/Empty")->kxregs.isEmpty());
    // A selector value of another JSON type contributes nothing.
    QCOMPARE(path("/NumberValue")->kxregs.size(), 1);

    // kxregsById holds one pair per accepted conversion, in loading order.
    const auto pairs = mDictionary.kxregsById().values(0x0201);
    // KX_REG_B has four accepted uses: two from the list of "/Multi", one from "/Range" and one
    // from "/Dec". The one under the selector "bad" is not counted.
    QCOMPARE(pairs.size(), 4);
    QCOMPARE(pairs.at(0).first.low, ushort(0xA3E1));
}

void TestKxregDictionary::productMatching()
{
    // "/Low" has a range that starts at 0, which must not be confused with a full range.
    // "/OthersFirst" has two entries that span all products, with a narrower one between them.
    QVERIFY(loadDictionary(&mDictionary, regs(), items(R"(
        {"path": "/Low", "kxreg": {"0x0000:0x0100": "KX_REG_B", "others": "KX_REG_A"}},
        {"path": "/OthersFirst", "kxreg": {"0x0000:0xFFFF": "KX_REG_B", "0xA000:0xA0FF": "KX_REG_C", "others": "KX_REG_A"}}
    )")));
    // Starts with the value that is not expected, so the comparison below proves that the call
    // wrote to it.
    Path::AltKxregType alt = Path::ByValue;
    QCOMPARE(path("/Low")->findKxregConversionsForProduct(0x0050, 0, &alt)->first().kxregDef->id,
             ushort(0x0201));
    QCOMPARE(alt, Path::ByPriority);
    // A full-range entry is a fallback wherever it is written; the last one wins.
    QCOMPARE(path("/OthersFirst")
                 ->findKxregConversionsForProduct(0xA010, 0, nullptr)
                 ->first()
                 .kxregDef->id,
             ushort(0x0202));
    // 0xB000 matches only "0x0000:0xFFFF" and "others". As "others" comes last, the result is
    // KX_REG_A (0x0200) and not KX_REG_B.
    QCOMPARE(path("/OthersFirst")
                 ->findKxregConversionsForProduct(0xB000, 0, nullptr)
                 ->first()
                 .kxregDef->id,
             ushort(0x0200));
}

void TestKxregDictionary::atomsAndAlternatives()
{
    // Each item tries one form of the expression: a mask, an index, an equality, a list by
    // priority, and alternatives by value, together with the incomplete or doubled variants of
    // these.
    QVERIFY(loadDictionary(&mDictionary, regs(), items(R"(
        {"path": "/Mask", "kxreg": "KX_REG_A&256,"},
        {"path": "/MaskTwice", "kxreg": "KX_REG_A&4&8"},
        {"path": "/Index", "kxreg": "KX_REG_A[2]"},
        {"path": "/IndexNaN", "kxreg": "KX_REG_A[x]"},
        {"path": "/Equal", "kxreg": "KX_REG_B==7"},
        {"path": "/Prio", "kxreg": ["KX_REG_A", "", "KX_REG_B"]},
        {"path": "/ByValue", "kxreg": "KX_REG_A[3]?KX_REG_B[3]"},
        {"path": "/ByValueBad", "kxreg": "KX_REG_A[3]?KX_REG_B"},
        {"path": "/QuestionOnly", "kxreg": "KX_REG_A?"}
    )")));

    // Reads only the first conversion of the first entry and checks nothing on the way, so use it
    // just for items that are known to have one.
    const auto first = [this](const char* p) {
        return path(p)->kxregs.at(0).conversions.at(0);
    };
    QCOMPARE(first("/Mask").conversion, Path::Mask);
    QCOMPARE(first("/Mask").param, 256);
    // The trailing comma in "KX_REG_A&256," leaves an empty part, which is dropped and does not
    // become a second conversion.
    QCOMPARE(path("/Mask")->kxregs.at(0).conversions.size(), 1);
    // Of two masks on one atom the first counts: "&4&8" gives 4, neither 8 nor the combination 12.
    QCOMPARE(first("/MaskTwice").param, 4);
    QCOMPARE(first("/Index").conversion, Path::Index);
    QCOMPARE(first("/Index").param, 2);
    // An index that is not a number does not reject the atom; it is read as index 0.
    QCOMPARE(first("/IndexNaN").param, 0);
    QCOMPARE(first("/Equal").conversion, Path::Equal);
    QCOMPARE(first("/Equal").param, 7);
    // The empty string in the array takes no place, so KX_REG_B ends up at position 1 and not 2.
    // The search in pathsByKxreg at the end of this case depends on that.
    QCOMPARE(path("/Prio")->kxregs.at(0).conversions.size(), 2);
    QCOMPARE(path("/Prio")->kxregs.at(0).altType, Path::ByPriority);
    QCOMPARE(path("/ByValue")->kxregs.at(0).altType, Path::ByValue);
    QCOMPARE(path("/ByValue")->kxregs.at(0).conversions.size(), 2);
    // The faulty second alternative is dropped, but the entry stays ByValue with the single
    // conversion that is left.
    QCOMPARE(path("/ByValueBad")->kxregs.at(0).altType, Path::ByValue);
    QCOMPARE(path("/ByValueBad")->kxregs.at(0).conversions.size(), 1);
    // "?" without two parts stays part of the atom, whose name is then unknown.
    QVERIFY(path("/QuestionOnly")->kxregs.isEmpty());

    // Index atoms keep the register's values when it can be written or
    // serves value alternatives.
    QVERIFY(first("/Index").kxregDef->keepValues);
    QVERIFY(path("/ByValue")->kxregs.at(0).conversions.at(1).kxregDef->keepValues);

    // Priorities: pathsByKxreg carries each conversion's position.
    bool sawSecond = false;
    // Many paths here use KX_REG_B, so the loop looks through all slots of 0x0201 for the one with
    // "/Prio" and position 1.
    const auto range = mDictionary.pathsByKxreg().equal_range(0x0201);
    for (auto it = range.first; it != range.second; ++it)
        sawSecond = sawSecond || (it->first == path("/Prio") && it->second == 1);
    QVERIFY(sawSecond);
}

void TestKxregDictionary::scaleAndFlags()
{
    // These registers test the attributes: a scale given as text, flags as a list and as a single
    // string, onChangeRetrieve as a string, and ids that are shorter or longer than four hex
    // digits.
    QVERIFY(loadDictionary(&mDictionary, regs(R"(,
        {"id": "0x0300", "name": "KX_REG_TEXTSCALE", "type": "un16", "scale": "100"},
        {"id": "0x0301", "name": "KX_REG_CMD", "type": "un8", "flags": ["readonly", "Command"], "onChangeRetrieve": "All"},
        {"id": "0x0302", "name": "KX_REG_CMD2", "type": "un8", "flags": "COMMAND"},
        {"id": "0x31F", "name": "KX_REG_SHORTID", "type": "un8"},
        {"id": "0x1FFFF", "name": "KX_REG_WIDE", "type": "un8"},
        {"id": "0x100000000", "name": "KX_REG_HUGE", "type": "un8"},
        {"id": "0x0303", "name": "KX_REG_SCALED_FN", "translate_function": "cbor-list", "scale": 10})"),
                           items(R"(
        {"path": "/TextScale", "kxreg": "KX_REG_TEXTSCALE"},
        {"path": "/Scaled", "kxreg": "KX_REG_A"},
        {"path": "/Cmd", "kxreg": "KX_REG_CMD"},
        {"path": "/Cmd2", "kxreg": "KX_REG_CMD2"},
        {"path": "/Short", "kxreg": "KX_REG_SHORTID"},
        {"path": "/Wide", "kxreg": "KX_REG_WIDE"},
        {"path": "/Huge", "kxreg": "KX_REG_HUGE"},
        {"path": "/ScaledFn", "kxreg": "KX_REG_SCALED_FN"}
    )")));
    // Returns the register definition itself, not a copy. It must not be called for "/ScaledFn",
    // which has no entry to read.
    const auto def = [this](const char* p) {
        return path(p)->kxregs.at(0).conversions.at(0).kxregDef;
    };
    // A scale has to be a JSON number. The text "100" is not converted and leaves a resolution of
    // 0.
    QCOMPARE(def("/TextScale")->resolution, 0.0f);
    // The resolution is the inverse of the scale: 1 / 100 = 0.01.
    QCOMPARE(def("/Scaled")->resolution, 0.01f);
    // Flags are compared without regard to case, and a single string works like a list: "Command"
    // in an array and "COMMAND" alone both set isCommand.
    QVERIFY(def("/Cmd")->isCommand);
    QVERIFY(def("/Cmd")->onChangeRetrieveAll);
    QVERIFY(def("/Cmd2")->isCommand);
    // Ids need not be padded to four digits. Ids that do not fit 16 bits still load: 0x1FFFF ends
    // up as 0xFFFF, and 0x100000000, the first value beyond 32 bits, as 0.
    QCOMPARE(def("/Short")->id, ushort(0x031F));
    QCOMPARE(def("/Wide")->id, ushort(0xFFFF));
    QCOMPARE(def("/Huge")->id, ushort(0));
    QVERIFY(path("/ScaledFn")->kxregs.isEmpty()); // the definition was rejected
}

void TestKxregDictionary::ipathNormalisation()
{
    // Placeholders such as "[0]" and plain numbers both become "%i". A pattern from the item list
    // and a concrete path therefore end up as the same key.
    QCOMPARE(KxregDictionary::normalizeIPath(QStringLiteral("/Dc/[0]/[1]/Voltage")),
             QStringLiteral("/Dc/%i/%i/Voltage"));
    QCOMPARE(KxregDictionary::normalizeIPath(QStringLiteral("/Dc/3/12/Voltage")),
             QStringLiteral("/Dc/%i/%i/Voltage"));
    QCOMPARE(KxregDictionary::normalizeIPath(QStringLiteral("/Battery/[0]/Cell/[1]/Voltage")),
             KxregDictionary::normalizeIPath(QStringLiteral("/Battery/3/Cell/12/Voltage")));
    // Only a segment made up entirely of digits is replaced. "Pv0" and "12a" contain letters and
    // stay, while the final "3" becomes "%i".
    QCOMPARE(KxregDictionary::normalizeIPath(QStringLiteral("/Pv0/12a/3")),
             QStringLiteral("/Pv0/12a/%i"));

    // The path lacks its leading slash on purpose: the loader adds it, so the item is found as
    // "/Dc/0/0/Voltage" below.
    QVERIFY(loadDictionary(&mDictionary, regs(), items(R"(
        {"path": "Dc/0/0/Voltage", "ipath": "/Dc/[0]/[1]/Voltage", "kxreg": "KX_REG_A[2]"}
    )")));
    QVERIFY(path("/Dc/0/0/Voltage"));
    QCOMPARE(mDictionary.pathsByIpath().value(
                 KxregDictionary::normalizeIPath(QStringLiteral("/Dc/3/12/Voltage"))),
             path("/Dc/0/0/Voltage"));
    // "/Dc/3/12/Voltage" is not a defined path. It normalises to "/Dc/%i/%i/Voltage", the key of
    // the item's ipath, and so leads to that item's record.
    QCOMPARE(mDictionary.pathOrInstance(QStringLiteral("/Dc/3/12/Voltage")),
             path("/Dc/0/0/Voltage"));
    QCOMPARE(mDictionary.pathOrInstance(QStringLiteral("/Dc/0/0/Voltage")),
             path("/Dc/0/0/Voltage"));
}

void TestKxregDictionary::duplicatePathsAndUnusedRegisters()
{
    LogCapture log;
    // KX_REG_UNUSED is named only in the onChangeRetrieve of another register. That does not count
    // as use; only an item's expression does.
    QVERIFY(loadDictionary(&mDictionary, regs(R"(,
        {"id": "0x0300", "name": "KX_REG_SRC", "type": "un8", "onChangeRetrieve": ["KX_REG_UNUSED", "KX_REG_A"]},
        {"id": "0x0301", "name": "KX_REG_UNUSED", "type": "un8"})"),
                           items(R"(
        {"path": "/Twice", "kxreg": "KX_REG_A"},
        {"path": "/Twice", "kxreg": "KX_REG_B"},
        {"path": "/Src", "kxreg": "KX_REG_SRC"}
    )")));
    // The later definition serves reads and writes, both update the item.
    QCOMPARE(path("/Twice")->kxregs.at(0).conversions.at(0).kxregDef->id, ushort(0x0201));
    QCOMPARE(mDictionary.pathsByKxreg().count(0x0200), 1);
    QCOMPARE(mDictionary.pathsByKxreg().count(0x0201), 1);

    // The id appears in the message as four hex digits without 0x.
    QVERIFY(log.contains(QStringLiteral("kxreg KX_REG_UNUSED (0301) is defined, but not used")));
    // The reference to the freed definition is gone, the used one stays.
    const auto* src = path("/Src")->kxregs.at(0).conversions.at(0).kxregDef;
    // Two names were listed and one is left. A pointer to the dropped definition would dangle, so
    // the loader has to take it out of the list.
    QCOMPARE(src->onChangeRetrieve.size(), 1);
    QCOMPARE(src->onChangeRetrieve.at(0)->id, ushort(0x0200));
}

void TestKxregDictionary::injectedTranslators()
{
    // Injected functions are keyed by register id. These ignore their input and return fixed
    // values, so a result can be traced to them and not to the built-in conversion for the type.
    const KxregDictionaryLoader::Deserializers deser{{0x0200, [](const uchar*, ushort) {
                                                          return QList<QVariant>{QVariant(42)};
                                                      }}};
    const KxregDictionaryLoader::Serializers ser{{0x0201, [](const QList<QVariant>&) {
                                                      return QByteArray("x");
                                                  }}};
    LogCapture log;
    QVERIFY(loadDictionary(
        &mDictionary, regs(),
        items(R"({"path": "/A", "kxreg": "KX_REG_A"}, {"path": "/B", "kxreg": "KX_REG_B"})"),
        &deser, &ser));
    const auto* a = path("/A")->kxregs.at(0).conversions.at(0).kxregDef;
    const auto* b = path("/B")->kxregs.at(0).conversions.at(0).kxregDef;
    // Null data is acceptable only because the injected function never reads it. The result is 42
    // and not 0.42, so the scale of 100 on KX_REG_A is not applied to it.
    QCOMPARE(a->fromKxreg(nullptr, 0), QList<QVariant>{QVariant(42)});
    QCOMPARE(b->toKxreg({QVariant(1)}), QByteArray("x"));
    QVERIFY(log.contains(QStringLiteral("Using injected deserializer for KXREG id: 0x0200")));
    QVERIFY(log.contains(QStringLiteral("Using injected serializer for KXREG id: 0x0201")));
}

void TestKxregDictionary::movedDictionaryKeepsItsRecords()
{
    // Translators keep pointers to the records, so a dictionary that is
    // handed on must not take copies of them.
    QVERIFY(loadDictionary(&mDictionary, regs(R"(,
        {"id": "0x0300", "name": "KX_REG_SRC", "type": "un8", "onChangeRetrieve": ["KX_REG_A"]})"),
                           items(R"({"path": "/A", "kxreg": "KX_REG_A"},
                                    {"path": "/Src", "kxreg": "KX_REG_SRC"})")));
    // Both pointers are taken before the move and compared by address afterwards. Equal contents
    // would not be enough, since a copy would have them too.
    const Path* a = path("/A");
    const KxregDictionary::Kxreg* regA = a->kxregs.at(0).conversions.at(0).kxregDef;
    // From here on only "moved" is used. cleanup() later gives mDictionary a fresh value.
    const KxregDictionary moved = std::move(mDictionary);
    QCOMPARE(moved.path(QStringLiteral("/A")), a);
    QCOMPARE(moved.pathsByKxreg().values(0x0200).at(0).first, a);
    // The item has a plain expression, so its entry covers every product and 0xA042 is just an
    // example.
    QCOMPARE(moved.kxregForProduct(0x0200, 0xA042), regA);
    QCOMPARE(moved.path(QStringLiteral("/Src"))
                 ->kxregs.at(0)
                 .conversions.at(0)
                 .kxregDef->onChangeRetrieve.at(0),
             regA);
    // Reads through the old pointer, which shows that the record is still alive and not merely at
    // an equal address.
    QCOMPARE(regA->name, QStringLiteral("KX_REG_A"));
}

namespace {

// Paths whose texts sort close together (a prefix, a case, a letter beyond
// ASCII) and one read twice.
QByteArray lookupItems()
{
    // Eight items but seven different paths, as "/A" comes twice. The order matters: the slot
    // lists and the positions in kxregsById expected further down follow from it.
    return items(u8R"({"path": "/B", "kxreg": "KX_REG_A"},
                      {"path": "/A/B", "kxreg": "KX_REG_B"},
                      {"path": "/AB", "kxreg": "KX_REG_A,KX_REG_B"},
                      {"path": "/a", "kxreg": "KX_REG_C"},
                      {"path": "/A", "kxreg": "KX_REG_B"},
                      {"path": "/Äq", "kxreg": "KX_REG_A"},
                      {"path": "/A", "kxreg": "KX_REG_C"},
                      {"path": "/Multi", "kxreg": {"0x0001:0x0002": "KX_REG_A", "others": "KX_REG_B,KX_REG_A"}})");
}

} // namespace

void TestKxregDictionary::pathLookupsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kxregId"); // of the first conversion for product 0x0005; 0: no path

    QTest::newRow("first read") << QStringLiteral("/B") << 0x0200;
    QTest::newRow("below a shorter path") << QStringLiteral("/A/B") << 0x0201;
    QTest::newRow("a shorter path's longer twin") << QStringLiteral("/AB") << 0x0200;
    // "/a" and "/A" are different paths with different registers, so a look-up that ignored case
    // would fail here.
    QTest::newRow("lower case") << QStringLiteral("/a") << 0x0202;
    QTest::newRow("read twice: the later") << QStringLiteral("/A") << 0x0202;
    QTest::newRow("beyond ASCII") << QStringLiteral("/Äq") << 0x0200;
    // Product 0x0005 is outside 0x0001:0x0002 and takes the "others" entry, whose first register
    // is KX_REG_B.
    QTest::newRow("two entries") << QStringLiteral("/Multi") << 0x0201;
    QTest::newRow("no such path") << QStringLiteral("/Ab") << 0;
    QTest::newRow("a prefix of one") << QStringLiteral("/Mult") << 0;
    QTest::newRow("a trailing slash") << QStringLiteral("/A/") << 0;
    QTest::newRow("the root") << QStringLiteral("/") << 0;
    QTest::newRow("empty") << QString() << 0;
    // U+00FF sorts after the "Ä" (U+00C4) of the last path, so the search runs past the end of the
    // table and must still return null.
    QTest::newRow("past the last") << QStringLiteral("/\u00FF") << 0;
}

void TestKxregDictionary::pathLookupsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, kxregId);
    QVERIFY(loadDictionary(&mDictionary, regs(), lookupItems()));
    // The second "/A" replaces the first in the path table, so eight items count as seven.
    QCOMPARE(mDictionary.pathCount(), 7);
    const Path* p = mDictionary.path(text);
    if (kxregId == 0) {
        QVERIFY(!p);
        // None of these items has an ipath, so the fallback to instances must not find anything
        // either.
        QVERIFY(!mDictionary.pathOrInstance(text));
        return;
    }
    QVERIFY(p);
    QCOMPARE(p->path, text);
    QCOMPARE(mDictionary.pathOrInstance(text), p);
    const Path::Conversions* conversions = p->findKxregConversionsForProduct(0x0005, 0, nullptr);
    QVERIFY(conversions);
    QCOMPARE(int(conversions->first().kxregDef->id), kxregId);
}

void TestKxregDictionary::slotsOfARegisterNewestPathFirst()
{
    // The slots of a register: every position it holds in an entry, of the
    // path read last first, within a path of its last entry first.
    QVERIFY(loadDictionary(&mDictionary, regs(), lookupItems()));
    // Writes each slot as "path:position" and keeps the order of values(), so the comparisons
    // below check the order as well as the contents.
    const auto slotsOf = [this](ushort id) {
        QStringList found;
        for (const KxregDictionary::PathSlot& slot : mDictionary.pathsByKxreg().values(id))
            found << slot.first->path + QLatin1Char(':') + QString::number(slot.second);
        return found;
    };
    // "/Multi" appears twice because KX_REG_A is second in its "others" entry and first in its
    // range entry. The later entry comes first.
    QCOMPARE(slotsOf(0x0200), QStringList({QStringLiteral("/Multi:1"), QStringLiteral("/Multi:0"),
                                           QStringLiteral("/Äq:0"), QStringLiteral("/AB:0"),
                                           QStringLiteral("/B:0")}));
    // The replaced "/A" keeps its slot, as it did in the translators'
    // look-ups before.
    QCOMPARE(slotsOf(0x0201), QStringList({QStringLiteral("/Multi:0"), QStringLiteral("/A:0"),
                                           QStringLiteral("/AB:1"), QStringLiteral("/A/B:0")}));
    QCOMPARE(slotsOf(0x0202), QStringList({QStringLiteral("/A:0"), QStringLiteral("/a:0")}));
    // No item of lookupItems() uses these two registers, so they have no slots.
    QVERIFY(slotsOf(0x0203).isEmpty());
    QVERIFY(slotsOf(0x0100).isEmpty());
    QCOMPARE(mDictionary.pathsByKxreg().count(0x0200), 5);

    // Ranged registers of an id in the order they were read.
    const auto ranged = mDictionary.kxregsById().values(0x0200);
    QCOMPARE(ranged.size(), 5);
    // This order is the reverse of the slots: "/B", "/AB" and "/Äq" come first, then the range of
    // "/Multi" at index 3 and its "others" at index 4.
    QCOMPARE(ranged.at(3).first, (KxregDictionary::ProdIdRange{0x0001, 0x0002}));
    QVERIFY(ranged.at(4).first.isOthers());
    QCOMPARE(mDictionary.kxregForProduct(0x0200, 0x0002)->id, ushort(0x0200));
}

void TestKxregDictionary::missingFilesLoadEmpty()
{
    // The directory is new and nothing is written into it, so the file is certain not to exist.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    LogCapture log;
    const KxregDictionary empty = KxregDictionaryLoader::load(missing, missing);
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.kxregsById().isEmpty());
    QVERIFY(!empty.pathOrInstance(QStringLiteral("/Dc/0/Voltage")));
    // A missing file is not an error for the loader: it returns an empty dictionary and logs no
    // warning.
    QVERIFY(log.warnings.isEmpty());
}

void TestKxregDictionary::shippedFilesLoadWithoutWarnings()
{
    // Paths starting with ":/" are Qt resources, so both files must be built into the test
    // program.
    const QString regsFile = QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
    const QString itemsFile = QStringLiteral(":/ext/shared-definitions/json/item_list.json");
    // Check this first. Missing files load as an empty dictionary without a warning, so the check
    // for warnings alone would pass with nothing loaded.
    QVERIFY(QFile::exists(regsFile));
    QVERIFY(QFile::exists(itemsFile));

    {
        // The block ends the capture after this load, so messages from the steps below do not end
        // up in it.
        LogCapture log;
        mDictionary = KxregDictionaryLoader::load(regsFile, itemsFile);
        if (!log.warnings.isEmpty())
            qInfo() << log.warnings;
        QVERIFY(log.warnings.isEmpty());
    }
    QVERIFY(mDictionary.pathCount() > 100);

    // Every named translator is reachable through some register of the
    // shipped file, and every register there loaded.
    QFile f(regsFile);
    // Reads the file a second time without the loader, to have a list that does not depend on the
    // code under test.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonArray defs =
        QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("kxregs")).toArray();
    QSet<QString> names;
    QSet<QString> regNames;
    for (const QJsonValue& v : defs) {
        // Registers without a translation function add an empty name. This does no harm, as the
        // loop below only looks up the translators' own names in the set.
        names.insert(v.toObject().value(QLatin1String("translate_function")).toString());
        regNames.insert(v.toObject().value(QLatin1String("name")).toString());
    }
    for (const QString& name : kxregTranslatorNames())
        QVERIFY2(names.contains(name), qPrintable(name));
    // A set drops duplicates, so equal sizes mean that no two registers share a name.
    QCOMPARE(regNames.size(), defs.size());

    // The registers the rest of the program relies on.
    for (const char* p :
         {"/ProductId", "/FirmwareVersion", "/Serial", "/CustomName", "/BootloaderVersion",
          "/Update/Available", "/Update/Mandatory", "/Update/Progress", "/Update/Start", "/PinCode",
          "/PukCode", "/SettingsLock/Key", "/Dc/0/Voltage"})
        QVERIFY2(path(p), p);
    // What the bus inverter/charger pages read and write through the smart
    // bus dongle.
    for (const char* p :
         {"/Mode", "/Settings/RemoteControlUsed", "/Settings/Ac/In/1/CurrentLimit",
          "/Settings/Ac/In/2/CurrentLimit", "/Ac/In/1/CurrentLimitMin", "/Ac/In/1/CurrentLimitMax",
          "/Ac/In/2/CurrentLimitMin", "/Ac/In/2/CurrentLimitMax", "/Ac/NumberOfAcInputs",
          "/Ac/NumberOfPhases", "/Interfaces/Kxbus/OperatingMode", "/Dc/0/Temperature", "/State"})
        QVERIFY2(path(p), p);
    QCOMPARE(path("/Update/Start")->kxregs.at(0).conversions.at(0).kxregDef->id, ushort(0x001A));
    QCOMPARE(path("/PinCode")->kxregs.at(0).conversions.at(0).kxregDef->id, ushort(0xEC10));

    // Registers that carry a password, a PUK or a key never reach a log.
    for (const char* p : {"/PinCode", "/SettingsLock/Key", "/SettingsLock/Recover",
                          "/SettingsLock/Unlock", "/Settings/GridCodePassword"})
        QVERIFY2(kxlog::isSecretRegister(path(p)->kxregs.at(0).conversions.at(0).kxregDef->id), p);
    // The counterexample: a register from the same group of paths that is not secret, so a check
    // that answered yes to everything would fail.
    QVERIFY(!kxlog::isSecretRegister(
        path("/SettingsLock/Status")->kxregs.at(0).conversions.at(0).kxregDef->id));

    // The built-in tables, as the program reads them: every item's path
    // finds its own definition, and every conversion of it is among the
    // slots of its register.
    const KxregTables& tables = KxregTables::builtIn();
    // One tables object supplies both the registers and the items.
    const KxregDictionary builtIn = KxregDictionaryLoader::load(tables, tables);
    // The built-in tables and the shipped files must define the same number of paths, so a change
    // to one without the other shows up here.
    QCOMPARE(builtIn.pathCount(), mDictionary.pathCount());
    QSet<ushort> ids;
    for (quint32 i = 0; i < tables.itemCount(); ++i) {
        const QString text = tables.text(tables.items()[i].path);
        const Path* p = builtIn.path(text);
        QVERIFY2(p, qPrintable(text));
        QCOMPARE(p->path, text);
        for (const Path::Kxregs& entry : p->kxregs) {
            // The index is needed, not just the conversion, because a slot consists of the path
            // and the position within the entry.
            for (int j = 0; j < int(entry.conversions.size()); ++j) {
                const ushort id = entry.conversions.at(j).kxregDef->id;
                const auto pathSlots = builtIn.pathsByKxreg().values(id);
                QVERIFY2(std::find(pathSlots.begin(), pathSlots.end(),
                                   KxregDictionary::PathSlot{p, j}) != pathSlots.end(),
                         qPrintable(text));
                // Collects the ids in use, so that the check in the other direction knows which
                // registers to ask for.
                ids.insert(id);
            }
        }
    }
    // And every slot names a conversion of its register (a path read twice
    // keeps the slots of both readings).
    for (ushort id : std::as_const(ids)) {
        for (const KxregDictionary::PathSlot& slot : builtIn.pathsByKxreg().values(id)) {
            const auto& entries = slot.first->kxregs;
            // A slot does not say which entry its position belongs to, so one matching entry is
            // enough. Entries differ in length, so the size must be tested before at() is called.
            QVERIFY2(std::any_of(entries.begin(), entries.end(),
                                 [&slot, id](const Path::Kxregs& entry) {
                                     return slot.second < entry.conversions.size() &&
                                            entry.conversions.at(slot.second).kxregDef->id == id;
                                 }),
                     qPrintable(slot.first->path));
        }
    }
}

// Provides a main() with a QCoreApplication and no GUI. The .moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKxregDictionary)
#include "tst_kxregdictionary.moc"
