// The frame handler's split of the byte stream (text lines, block
// checksums, hex frames inside text) and the text cache built on it: the
// label table, value conversion, change reports and the auxiliary-input
// inference.
#include "tests/transport/KxSerialTestKit.h"
#include "transport/KxDirectText.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <cstring>

using kxtest::Fields;
using kxtest::textBlock;

namespace {

// Stands in for the handler's owner: it overrides the hooks the handler calls while it parses and
// records their arguments, so a test can feed bytes and then compare the lists.
class TextProbe : public KxDirectText
{
public:
    // A stopped handler drops its input, so the probe has to be started before the first feed.
    TextProbe() { setStopped(false); }
    using KxDirectText::invalidateTextValues;
    using KxDirectText::storeRegisterValue;

    // The whole array goes in with one call, and the tests read the recorded results as soon as it
    // returns.
    void feed(const QByteArray& bytes)
    {
        rxData(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    }
    // Register value as reported (numbers) or text.
    QVariant cached(quint16 reg) const
    {
        Variant v{};
        VariantTypes type;
        // An invalid QVariant means the cache holds no value. That differs from a cached
        // "unavailable" marker such as 0xFFFF, which comes back as a number.
        if (!getValue(reg, v, type))
            return {};
        if (type == Text)
            return QByteArray(v.text);
        // Numbers come back as qint64, so expected values must be wrapped as QVariant(qint64(...))
        // to compare with the same type.
        return qint64(v.value);
    }

    QList<bool> blockEnds;
    // Holds refused reports too, since textItemUpdate appends before it returns `accept`.
    QList<QPair<quint16, QByteArray>> reports;
    QByteArray hex;
    int hexFrames = 0;
    // The answer given to each report. While it is false the handler keeps the value marked as
    // changed and offers it again with the next block.
    bool accept = true;
    QByteArray pidSeenAtBlockEnd;

protected:
    // Returning true on the newline ends the hex frame, and the bytes after it are read as text
    // again.
    bool hexRxEvent(unsigned char c) override
    {
        hex += char(c);
        if (c == '\n') {
            ++hexFrames;
            return true;
        }
        return false;
    }
    // Reads PID through frameValue while the hook is still running, to show that the block's
    // values are available at that moment. The number is kept as bare lower-case hex, so 0xA053
    // becomes "a053".
    void frameReceived(bool valid) override
    {
        blockEnds.append(valid);
        Variant v{};
        pidSeenAtBlockEnd = frameValue("PID", v) ? QByteArray::number(v.value, 16) : QByteArray();
    }
    bool textItemUpdate(unsigned short reg, const Variant& value, VariantTypes type) override
    {
        // toBytes returns the length it wrote, so comparing reports checks the width of a register
        // as well as its value: le(1, 1) and le(1, 2) differ.
        quint8 bytes[16];
        reports.append(
            {reg, QByteArray(reinterpret_cast<const char*>(bytes), toBytes(value, type, bytes))});
        return accept;
    }
};

// A block padded with one extra line so that its checksum byte is `target`.
QByteArray blockWithChecksum(Fields fields, char target)
{
    // The empty MODE line is in place before the checksum is taken, so its label and separators
    // are already counted and only the three value characters remain to be chosen.
    fields.append(qMakePair(QByteArray("MODE"), QByteArray()));
    // The checksum is the block's last byte. Extra bytes raise the sum of the others, so the
    // checksum falls by the same amount modulo 256. With 0x20 unpadded and a target of 0x3A, 0x20
    // - 0x3A = -26 wraps to 230, which "0<z" supplies (48 + 60 + 122).
    const quint8 unpadded = quint8(textBlock(fields).back());
    // The pad's bytes must lower the checksum byte by this much.
    const int wanted = quint8(unpadded - quint8(target));
    // A colon is left out because it would start a hex frame inside the padding.
    QByteArray chars;
    for (char c = '0'; c <= 'z'; ++c)
        if (c != ':')
            chars += c;
    // Three of these characters add up to between 144 and 366, so remainders 111 to 143 cannot be
    // reached. In that case the result is an empty array, which the Q_ASSERT in blocks_data is
    // there to catch.
    for (const char a : chars)
        for (const char b : chars)
            for (const char c : chars)
                if (quint8(a + b + c) == wanted) {
                    // Starting from a QByteArray makes the plus signs append; a + b + c alone
                    // would add the character codes.
                    fields.last().second = QByteArray(1, a) + b + c;
                    return textBlock(fields);
                }
    return {};
}

const Fields BasicFields = {{"PID", "0xA053"}, {"V", "12800"}, {"I", "-1500"}};

} // namespace

// QtTest runs the private slots in order and calls each `_data` slot to fill the table for the
// slot of the same name. Every test builds its own probe, so no cache carries over.
class TestKxDirectText : public QObject
{
    Q_OBJECT

private slots:
    void tableIsSortedAndComplete();
    void blocks_data();
    void blocks();
    void conversions_data();
    void conversions();
    void reportsOnlyChanges();
    void invalidBlockClearsCache();
    void auxInputInference();
    void stoppedHandlerIgnoresBytes();
};

void TestKxDirectText::tableIsSortedAndComplete()
{
    // Bisection needs byte order; a misplaced row would silently vanish.
    QCOMPARE(KxDirectText::TextItemCount, 67);
    // The strict comparison rejects a duplicate label as well as a misplaced one.
    for (int i = 1; i < KxDirectText::TextItemCount; ++i)
        QVERIFY2(std::strcmp(KxDirectText::mTextItems[i - 1].label,
                             KxDirectText::mTextItems[i].label) < 0,
                 KxDirectText::mTextItems[i].label);
    // Only FW, FWE and VER# share a slot.
    for (int i = 0; i < KxDirectText::TextItemCount; ++i) {
        // FW owns the shared slot, so its slot must equal its own index; the other two must point
        // away from theirs.
        const auto& row = KxDirectText::mTextItems[i];
        const bool shared = !std::strcmp(row.label, "FWE") || !std::strcmp(row.label, "VER#");
        QCOMPARE(row.slot != i, shared);
    }
}

void TestKxDirectText::blocks_data()
{
    QTest::addColumn<QByteArray>("stream");
    // One entry per finished block, in stream order: true when its checksum held.
    QTest::addColumn<QList<bool>>("ends");
    QTest::addColumn<QVariant>("voltage"); // register 0xED8D afterwards
    QTest::addColumn<int>("hexFrames");

    QTest::newRow("valid") << textBlock(BasicFields) << QList<bool>{true} << QVariant(1280) << 0;
    QTest::newRow("bad checksum") << textBlock(BasicFields, 1) << QList<bool>{false} << QVariant()
                                  << 0;
    QTest::newRow("lower-case labels") << textBlock({{"pid", "0xa053"}, {"v", "12800"}})
                                       << QList<bool>{true} << QVariant(1280) << 0;
    // These bytes have a meaning of their own in the text: the colon opens a hex frame, the others
    // separate labels and lines. As a checksum they must count as plain data. The second block
    // shows that the parser is back at a clean start afterwards.
    for (const char c : {':', '\t', '\n', '\r'}) {
        const QByteArray block = blockWithChecksum(BasicFields, c);
        Q_ASSERT(block.endsWith(c));
        QTest::newRow(qPrintable(QStringLiteral("checksum byte 0x%1").arg(int(c), 2, 16)))
            << block + textBlock(BasicFields) << QList<bool>{true, true} << QVariant(1280) << 0;
    }

    // A hex frame between two lines restarts the sum: the block fails, the
    // frame still reaches the hex decoder, and the next block is fine.
    QByteArray interrupted = textBlock(BasicFields);
    interrupted.insert(interrupted.indexOf("\r\nV\t"), ":154\n");
    QTest::newRow("hex frame inside block") << interrupted + textBlock({{"V", "13000"}})
                                            << QList<bool>{false, true} << QVariant(1300) << 1;

    // The ignored line still counts towards the checksum, so the block stays valid. Nine
    // characters is one more than AC_OUT_I, which the table does accept.
    QTest::newRow("overlong label ignored") << textBlock({{"V", "12800"}, {"ABCDEFGHI", "1"}})
                                            << QList<bool>{true} << QVariant(1280) << 0;
    QTest::newRow("overlong value ignored")
        << textBlock({{"V", QByteArray(33, '1')}}) << QList<bool>{true} << QVariant() << 0;
    // The digit that matters is the last of the 32: 9 rounds to 1 in steps of ten, while losing
    // that character would give 0.
    QTest::newRow("32-character value taken")
        << textBlock({{"V", QByteArray(31, '0') + "9"}}) << QList<bool>{true} << QVariant(1) << 0;
    QTest::newRow("unknown label ignored")
        << textBlock({{"NOPE", "1"}, {"V", "12800"}}) << QList<bool>{true} << QVariant(1280) << 0;
    // The sum runs from the end of the last block, so line noise costs the
    // first block after it, not the one after that.
    QTest::newRow("noise before block")
        << QByteArray("\x01\x02garbage") + textBlock(BasicFields) + textBlock({{"V", "13000"}})
        << QList<bool>{false, true} << QVariant(1300) << 0;
}

void TestKxDirectText::blocks()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<bool>, ends);
    QFETCH(QVariant, voltage);
    QFETCH(int, hexFrames);

    TextProbe probe;
    probe.feed(stream);
    QCOMPARE(probe.blockEnds, ends);
    // The column holds an int, so it is widened to match cached(). An invalid QVariant is passed
    // through as it is, because converting it would turn "no value" into 0.
    QCOMPARE(probe.cached(0xED8D), voltage.isValid() ? QVariant(qint64(voltage.toInt())) : voltage);
    QCOMPARE(probe.hexFrames, hexFrames);
}

void TestKxDirectText::conversions_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("reg");
    // The expected bytes in register order, low byte first, with le's second argument as the
    // width.
    QTest::addColumn<QByteArray>("reported");

    using kxtest::le;
    QTest::newRow("V rounds to 0.01 V")
        << QByteArray("V") << QByteArray("12800") << 0xED8D << le(1280, 2);
    QTest::newRow("I negative") << QByteArray("I") << QByteArray("-1500") << 0xED8C
                                << le(quint32(-1500), 4);
    // -25050 / 100 is -250.5, which must become -251 and not -250.
    QTest::newRow("CE rounds away from 0")
        << QByteArray("CE") << QByteArray("-25050") << 0xEEFF << le(quint32(-251), 4);
    // 25 degrees Celsius is 25 * 100 + 27315 = 29815.
    QTest::newRow("T to centikelvin")
        << QByteArray("T") << QByteArray("25") << 0xEDEC << le(29815, 2);
    QTest::newRow("TTG -1 unavailable")
        << QByteArray("TTG") << QByteArray("-1") << 0x0FFE << le(0xFFFF, 2);
    QTest::newRow("TTG minutes") << QByteArray("TTG") << QByteArray("120") << 0x0FFE << le(120, 2);
    QTest::newRow("PID hexadecimal")
        << QByteArray("PID") << QByteArray("0xA053") << 0x0100 << le(0xA053, 2);
    QTest::newRow("ALARM ON") << QByteArray("ALARM") << QByteArray("ON") << 0x031D << le(1, 1);
    QTest::newRow("RELAY OFF") << QByteArray("RELAY") << QByteArray("OFF") << 0x034E << le(0, 1);
    // A word that is neither ON nor OFF gives 0xFF, so it cannot be mistaken for either state.
    QTest::newRow("LOAD other") << QByteArray("LOAD") << QByteArray("MAYBE") << 0xEDA8
                                << le(0xFF, 1);
    // The digits are read as hexadecimal even without a prefix: "163" is 0x163, or 355 in decimal.
    QTest::newRow("FW hexadecimal")
        << QByteArray("FW") << QByteArray("163") << 0x0102 << le(0x163, 4);
    // The part before the dot fills the high byte and the part after it the low byte: 3 and 0x4A
    // give 0x034A, in the same register as FW.
    QTest::newRow("VER# major.minor")
        << QByteArray("VER#") << QByteArray("3.4A") << 0x0102 << le(0x034A, 4);
    QTest::newRow("PPV multiplied")
        << QByteArray("PPV") << QByteArray("12") << 0xEDBC << le(1200, 4);
    // 1250 / 100 is 12.5, which rounds up to 13.
    QTest::newRow("IL rounded") << QByteArray("IL") << QByteArray("1250") << 0xEDAD << le(13, 2);
    QTest::newRow("V missing") << QByteArray("V") << QByteArray("---") << 0xED8D << le(0xFFFF, 2);
    // The marker for a missing value depends on the register: 0x7FFF here, but 0xFFFF for V.
    QTest::newRow("AC_OUT_I missing")
        << QByteArray("AC_OUT_I") << QByteArray("---") << 0x2201 << le(0x7FFF, 2);
    QTest::newRow("SER# text") << QByteArray("SER#") << QByteArray("HQ1234ABCDE") << 0x010A
                               << QByteArray("HQ1234ABCDE");
    QTest::newRow("SER# cut to 11")
        << QByteArray("SER#") << QByteArray("HQ1234ABCDEFG") << 0x010A << QByteArray("HQ1234ABCDE");
    QTest::newRow("ZCM text") << QByteArray("ZCM") << QByteArray("ZM602") << 0xEC04
                              << QByteArray("ZM602");
    // Only the low 32 bits of the number are kept, 1215752191. Times 100 that is 121575219100,
    // which is cut to 32 bits again and reported as 1316134812.
    QTest::newRow("huge number wraps")
        << QByteArray("PPV") << QByteArray("99999999999") << 0xEDBC
        << le(quint32(qint64(qint32(quint32(99999999999ULL))) * 100), 4);
}

void TestKxDirectText::conversions()
{
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, value);
    QFETCH(int, reg);
    QFETCH(QByteArray, reported);

    TextProbe probe;
    probe.feed(textBlock({{label, value}}));
    QCOMPARE(probe.blockEnds, QList<bool>{true});
    QVariant expected;
    // The report is looked up by register because a block can cause others too: one with V also
    // reports the inferred auxiliary-input mode.
    const auto it = std::find_if(probe.reports.begin(), probe.reports.end(),
                                 [&](const auto& r) { return r.first == reg; });
    QVERIFY2(it != probe.reports.end(), "value reported");
    QCOMPARE(it->second, reported);
}

void TestKxDirectText::reportsOnlyChanges()
{
    TextProbe probe;
    probe.feed(textBlock(BasicFields));
    QCOMPARE(probe.pidSeenAtBlockEnd, QByteArray("a053"));
    QCOMPARE(probe.reports.size(), 4); // with the inferred auxiliary-input mode

    probe.reports.clear();
    probe.feed(textBlock(BasicFields));
    QVERIFY(probe.reports.isEmpty());

    probe.feed(textBlock({{"PID", "0xA053"}, {"V", "12900"}, {"I", "-1500"}}));
    QCOMPARE(probe.reports.size(), 1);
    QCOMPARE(probe.reports[0].first, quint16(0xED8D));

    // An owner that is not ready keeps the value marked until it is.
    probe.reports.clear();
    probe.accept = false;
    probe.feed(textBlock({{"V", "13000"}}));
    probe.feed(textBlock({{"V", "13000"}}));
    QCOMPARE(probe.reports.size(), 2);
    // The third block delivers the value that was refused twice, and the fourth finds nothing left
    // to report: two refusals plus one delivery make three.
    probe.accept = true;
    probe.feed(textBlock({{"V", "13000"}}));
    probe.feed(textBlock({{"V", "13000"}}));
    QCOMPARE(probe.reports.size(), 3);
}

void TestKxDirectText::invalidBlockClearsCache()
{
    TextProbe probe;
    probe.feed(textBlock(BasicFields));
    probe.reports.clear();
    probe.feed(textBlock({{"V", "12000"}}, 5));
    QCOMPARE(probe.blockEnds.last(), false);
    QVERIFY(probe.reports.isEmpty());
    QVERIFY(!probe.cached(0xED8D).isValid());
    // PID was not in the bad block, yet it is gone as well: a failed checksum drops the whole
    // cache, not just the values that came with it.
    QVERIFY(!probe.cached(0x0100).isValid());
    // The value that arrived in the bad block is reported with the next
    // good one, which brings everything back.
    probe.feed(textBlock(BasicFields));
    QVERIFY(std::any_of(probe.reports.begin(), probe.reports.end(),
                        [](const auto& r) { return r.first == 0xED8D; }));
    // 1280 comes from the good block; 1200 would mean that the bad block's 12000 had survived.
    QCOMPARE(probe.cached(0xED8D), QVariant(qint64(1280)));
}

void TestKxDirectText::auxInputInference()
{
    {
        // Both labels before any mode was learnt: no mode is made up.
        TextProbe fresh;
        const Fields ambiguous = {{"V", "12800"}, {"T", "25"}, {"VM", "6400"}};
        fresh.feed(textBlock(ambiguous));
        QCOMPARE(fresh.cached(0xEEF8), QVariant());
        QVERIFY(std::none_of(fresh.reports.cbegin(), fresh.reports.cend(),
                             [](const auto& r) { return r.first == 0xEEF8; }));
        // The device's answer for the register holds through the ambiguous
        // blocks that follow, also after the cache was dropped.
        const quint8 midpoint = KxDirectText::AuxMidpoint;
        // Takes the register's raw bytes, here a single one, as the device would send them.
        fresh.storeRegisterValue(0xEEF8, &midpoint, 1);
        fresh.invalidateTextValues();
        fresh.feed(textBlock(ambiguous));
        QCOMPARE(fresh.cached(0xEEF8), QVariant(qint64(KxDirectText::AuxMidpoint)));
    }

    TextProbe probe;
    const auto aux = [&probe] {
        return probe.cached(0xEEF8);
    };

    probe.feed(textBlock({{"V", "12800"}, {"T", "25"}}));
    QCOMPARE(aux(), QVariant(qint64(KxDirectText::AuxTemperature)));

    probe.reports.clear();
    // VM without T switches the mode from temperature to midpoint.
    probe.feed(textBlock({{"V", "12800"}, {"VM", "6400"}, {"DM", "5"}}));
    QCOMPARE(aux(), QVariant(qint64(KxDirectText::AuxMidpoint)));
    // The temperature of the mode that went away is reported unavailable.
    QVERIFY(probe.reports.contains({quint16(0xEDEC), kxtest::le(0xFFFF, 2)}));
    // The byte is written out as 1, so renumbering the constant would fail here even though the
    // cached comparison above would still pass.
    QVERIFY(probe.reports.contains({quint16(0xEEF8), kxtest::le(1, 1)}));

    // Both labels at once: the mode stays.
    probe.feed(textBlock({{"V", "12800"}, {"VM", "6400"}, {"VS", "12000"}}));
    QCOMPARE(aux(), QVariant(qint64(KxDirectText::AuxMidpoint)));

    probe.reports.clear();
    // V with none of the auxiliary labels means that the input is unused. The two registers
    // checked below then go to their own markers, 0xFFFF and 0x7FFF.
    probe.feed(textBlock({{"V", "12800"}}));
    QCOMPARE(aux(), QVariant(qint64(KxDirectText::AuxNone)));
    QVERIFY(probe.reports.contains({quint16(0x0382), kxtest::le(0xFFFF, 2)}));
    QVERIFY(probe.reports.contains({quint16(0x0383), kxtest::le(0x7FFF, 2)}));

    // Without "V" nothing is inferred.
    probe.feed(textBlock({{"T", "20"}}));
    QCOMPARE(aux(), QVariant(qint64(KxDirectText::AuxNone)));
}

void TestKxDirectText::stoppedHandlerIgnoresBytes()
{
    class Stopped : public TextProbe
    {
    public:
        // Runs after TextProbe's constructor has started the handler, so the probe ends up
        // stopped.
        Stopped() { setStopped(true); }
    } probe;
    // The hex frame after the block makes sure that both paths, text and hex, are closed.
    probe.feed(textBlock(BasicFields) + ":154\n");
    QVERIFY(probe.blockEnds.isEmpty());
    QVERIFY(probe.hex.isEmpty());
}

// Runs the tests under a QCoreApplication, without a GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestKxDirectText)
#include "tst_kxdirecttext.moc"
