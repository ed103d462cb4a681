// Text conversion through iconv, UTF-8 scanning and truncation at character
// boundaries, the Latin-1 truncating copies, the string routines, the
// engine's message hooks and the serial-number text of network addresses.
#include "platform/qslog/QsLog.h"
#include "registers/support/KxString.h"
#include "registers/support/KxText.h"
#include "registers/support/NetworkingAddress.h"
#include "tests/platform/qslog/KitLogRecorder.h"

#include <QtCore/QByteArray>
#include <QtTest/QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// fromHex() skips the spaces, so a row can write its bytes apart, as in "61 C3 A9". The array
// keeps its own length, so zero bytes inside a row survive.
QByteArray bytes(const char* hexText)
{
    return QByteArray::fromHex(hexText);
}

// Comparing hex text rather than raw arrays makes a failed check print readable byte values.
QString hex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

// Takes a malloc'ed result; a null result gives a null array.
QByteArray adopt(char* text)
{
    // QByteArray's == treats null and empty arrays as equal, so the tests for failed conversions
    // ask isNull() instead of comparing.
    if (!text)
        return QByteArray();
    // The copy has to be made before the free, and it ends at the first zero byte.
    QByteArray copy(text);
    std::free(text);
    return copy;
}

} // namespace

// Qt Test runs the slots in the order declared, and runs a slot with a matching _data function
// once for each row. The converters are process-wide state: initTestCase opens them, and
// closedConvertersFail closes them and opens them again for the slots that follow.
class TstKxText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertIntoBuffer_data();
    void convertIntoBuffer();
    void allocatingConversions();
    void closedConvertersFail();
    void scalar_data();
    void scalar();
    void utf8Truncate_data();
    void utf8Truncate();
    void latin1ToUtf8Truncate_data();
    void latin1ToUtf8Truncate();
    void utf8ToLatinTruncate_data();
    void utf8ToLatinTruncate();
    void stringRoutines();
    void addressText_data();
    void addressText();

private:
    // Holds the log lines since the last take(), each as a pair of text and level.
    std::shared_ptr<KitLogRecorder> mLog;
};

void TstKxText::initTestCase()
{
    // Transliteration depends on the locale that the set-up takes over.
    qputenv("LC_ALL", "C.UTF-8");
    QsLogging::Logger& logger = QsLogging::Logger::instance();
    // Level and time are switched off so that a recorded line is the bare message, which
    // closedConvertersFail compares in full.
    logger.setIncludeLogLevel(false);
    logger.setIncludeTimestamp(false);
    mLog = KitLogRecorder::install();
    QCOMPARE(kxUtf8ConversionInit(), 1);
    QCOMPARE(kxUtf8ConversionInit(), 1); // again, without leaking the first set
}

// "size" is the room offered to the converter. "result" is the number of bytes written including
// the terminating zero, or -1 on failure. "output" leaves the zero out.
void TstKxText::convertIntoBuffer_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("latin1") << false << bytes("61 C3 A9") << 8 << 3 << bytes("61 E9");
    QTest::newRow("latin1 transliterated")
        << false << bytes("61 E2 82 AC") << 8 << 5 << QByteArray("aEUR");
    QTest::newRow("latin1 exact room") << false << bytes("61 C3 A9") << 3 << 3 << bytes("61 E9");
    // The three letters would fit in 3 bytes, but the zero needs a fourth, so the call fails
    // rather than shortening the text.
    QTest::newRow("latin1 no room") << false << bytes("61 62 63") << 3 << -1 << QByteArray();
    QTest::newRow("latin1 size 0") << false << bytes("61") << 0 << -1 << QByteArray();
    QTest::newRow("latin1 empty") << false << QByteArray() << 1 << 1 << QByteArray();
    // Characters without a transliteration become "?".
    QTest::newRow("latin1 untranslatable")
        << false << bytes("61 E4 B8 AD") << 8 << 3 << QByteArray("a?");
    // E9 opens a three-byte sequence and 62 cannot continue it. One bad sequence fails the whole
    // conversion.
    QTest::newRow("latin1 invalid utf8") << false << bytes("61 E9 62") << 8 << -1 << QByteArray();
    QTest::newRow("ascii") << true << bytes("61 C3 A9 C3 BC") << 8 << 4 << QByteArray("aeu");
    // The euro sign turns into "EUR", which takes 4 bytes with its zero.
    QTest::newRow("ascii no room") << true << bytes("E2 82 AC") << 3 << -1 << QByteArray();
}

void TstKxText::convertIntoBuffer()
{
    QFETCH(bool, ascii);
    QFETCH(QByteArray, input);
    QFETCH(int, size);
    QFETCH(int, result);
    QFETCH(QByteArray, output);

    // The 0x55 filling marks untouched bytes. The buffer must stay larger than the largest "size"
    // in the rows, which is 8, for the check behind the given size to have something to look at.
    QByteArray buffer(16, char(0x55));
    // A value no row can produce, so the check below shows that the count is written on failure as
    // well as on success.
    size_t irreversible = 12345;
    const int written =
        ascii ? kxUtf8ToAscii(input.constData(), buffer.data(), size_t(size), &irreversible)
              : kxUtf8ToLatin1Buf(input.constData(), buffer.data(), size_t(size), &irreversible);
    QCOMPARE(written, result);
    QVERIFY(irreversible != 12345);
    // After a failure the bytes within the given size are left unchecked; callers can rely only on
    // those behind it.
    if (result > 0) {
        QCOMPARE(hex(buffer.left(result)), hex(output + QByteArray(1, '\0')));
        QCOMPARE(irreversible == size_t(-1), false);
    }
    // Nothing beyond the given size is touched.
    QCOMPARE(buffer.mid(size), QByteArray(16 - size, char(0x55)));
    // The converter starts afresh after a failure.
    QCOMPARE(kxUtf8ToLatin1Buf("ok", buffer.data(), 16, nullptr), 3);
}

void TstKxText::allocatingConversions()
{
    size_t irreversible = 99;
    // The expected literal is split because a hex escape takes in every hex digit after it:
    // "\xE9EUR" would read the E as part of the escape.
    QCOMPARE(adopt(kxUtf8ToLatin1("\x61\xC3\xA9\xE2\x82\xAC", &irreversible)), QByteArray("a\xE9"
                                                                                          "EUR"));
    // Only the euro sign was approximated. The e acute has an exact Latin-1 byte and does not
    // count.
    QCOMPARE(irreversible, size_t(1));
    QCOMPARE(adopt(kxUtf8ToLatin1("", nullptr)), QByteArray(""));
    QVERIFY(adopt(kxUtf8ToLatin1("a\xE9", nullptr)).isNull()); // not UTF-8

    QCOMPARE(adopt(kxLatin1ToUtf8("a\xE9\xFF")), QByteArray("a\xC3\xA9\xC3\xBF"));
    QCOMPARE(adopt(kxLatin1ToUtf8("")), QByteArray(""));

    QCOMPARE(adopt(kxUtf8ToUtf8("a\xC3\xA9")), QByteArray("a\xC3\xA9"));
    QVERIFY(adopt(kxUtf8ToUtf8("a\xE9")).isNull());
    QVERIFY(adopt(kxUtf8ToUtf8("a\xC3")).isNull()); // cut-off character

    // Valid UTF-8 passes; anything else is taken as Latin-1.
    QCOMPARE(adopt(kxCharsToUtf8("a\xC3\xA9")), QByteArray("a\xC3\xA9"));
    // E9 with nothing after it is not valid UTF-8, so it is read as Latin-1 and becomes C3 A9.
    QCOMPARE(adopt(kxCharsToUtf8("a\xE9")), QByteArray("a\xC3\xA9"));
}

void TstKxText::closedConvertersFail()
{
    // Drops what earlier slots logged, so that the count below covers only the calls made here.
    mLog->take();
    kxUtf8ConversionDeInit();
    char buffer[8];
    QCOMPARE(kxUtf8ToLatin1Buf("a", buffer, sizeof buffer, nullptr), -1);
    QVERIFY(kxLatin1ToUtf8("a") == nullptr);
    QVERIFY(kxCharsToUtf8("a") == nullptr);
    const auto lines = mLog->take();
    // Three calls give four lines, because kxCharsToUtf8 tries UTF-8 first and then Latin-1, and
    // both attempts fail.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.first().first, QStringLiteral("[string] iconv failed"));
    QCOMPARE(lines.first().second, QsLogging::ErrorLevel);
    QCOMPARE(kxUtf8ConversionInit(), 1);
}

// A result of 0 means nothing was decoded: the scalar is still 0 and the cursor has not moved.
void TstKxText::scalar_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("limit"); // -1: no end pointer
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("scalar");
    QTest::addColumn<int>("advance");

    QTest::newRow("ascii") << QByteArray("A") << -1 << 1 << 0x41u << 1;
    QTest::newRow("two bytes") << bytes("C3 A9") << -1 << 1 << 0xE9u << 2;
    // The lead byte gives 2 and the others 02 and 2C, so the value is 0x2000 + 0x80 + 0x2C =
    // 0x20AC.
    QTest::newRow("euro") << bytes("E2 82 AC") << -1 << 1 << 0x20ACu << 3;
    QTest::newRow("four bytes") << bytes("F0 9F 98 80") << -1 << 1 << 0x1F600u << 4;
    QTest::newRow("cut by end") << bytes("E2 82 AC") << 2 << 0 << 0u << 0;
    // Without an end pointer the terminating zero stops the decoder, since it is no continuation
    // byte.
    QTest::newRow("cut by zero") << bytes("E2 82") << -1 << 0 << 0u << 0;
    QTest::newRow("at end") << QByteArray("A") << 0 << 0 << 0u << 0;
    QTest::newRow("at zero") << QByteArray() << -1 << 0 << 0u << 0;
    QTest::newRow("continuation lead") << bytes("80") << -1 << 0 << 0u << 0;
    QTest::newRow("lead F8") << bytes("F8 88 80 80 80") << -1 << 0 << 0u << 0;
    QTest::newRow("bad continuation") << bytes("E2 41 AC") << -1 << 0 << 0u << 0;
    // The length is not checked against the shortest form, so C0 80 decodes to 0 and advances by
    // 2. Only the result tells this zero from a failure.
    QTest::newRow("overlong accepted") << bytes("C0 80") << -1 << 1 << 0u << 2;
}

void TstKxText::scalar()
{
    QFETCH(QByteArray, input);
    QFETCH(int, limit);
    QFETCH(int, result);
    QFETCH(uint, scalar);
    QFETCH(int, advance);

    const char* cursor = input.constData();
    const char* end = limit < 0 ? nullptr : input.constData() + limit;
    uint32_t value = 0;
    QCOMPARE(getScalarFromUtf8(&value, &cursor, end), result);
    QCOMPARE(value, uint32_t(scalar));
    QCOMPARE(int(cursor - input.constData()), advance);
}

void TstKxText::utf8Truncate_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("length");

    // A limit of 2 falls between C3 and A9, so the cut moves back to 1.
    QTest::newRow("before two-byte char") << bytes("61 C3 A9") << 2 << 1;
    QTest::newRow("whole") << bytes("61 C3 A9") << 3 << 3;
    QTest::newRow("max 0") << bytes("61") << 0 << 0;
    QTest::newRow("stops at zero") << QByteArray("abc") << 10 << 3;
    QTest::newRow("four-byte char cut") << bytes("F0 9F 98 80") << 3 << 0;
    QTest::newRow("stops at bad byte") << bytes("61 FF 62") << 3 << 1;
    QTest::newRow("stops at stray continuation") << bytes("61 62 A9 63") << 4 << 2;
    QTest::newRow("euro then cut") << bytes("E2 82 AC E2 82 AC") << 5 << 3;
}

void TstKxText::utf8Truncate()
{
    QFETCH(QByteArray, input);
    QFETCH(int, max);
    QFETCH(int, length);

    QCOMPARE(int(kxUtf8NoZeroTruncate(input.constData(), uint16_t(max))), length);
    // The bytes after the zero are printable, so a scan that ran past it would return too large a
    // length. They also keep the buffer longer than max when the input is shorter.
    QByteArray buffer = input + '\0' + QByteArray(max + 1, 'z');
    QCOMPARE(int(kxUtf8Truncate(buffer.data(), uint16_t(max))), length);
    QCOMPARE(buffer.at(length), '\0');
    QCOMPARE(buffer.left(length), input.left(length));
}

// "size" and "output" both include the terminating zero.
void TstKxText::latin1ToUtf8Truncate_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("output");

    QTest::newRow("e acute") << bytes("E9") << 3 << "C3 A9 00";
    QTest::newRow("no room for two bytes") << bytes("E9") << 2 << "00";
    QTest::newRow("size 1") << bytes("41") << 1 << "00";
    QTest::newRow("empty source") << QByteArray() << 5 << "00";
    // The source comes with an explicit length, so a zero inside it is copied like any other byte.
    QTest::newRow("zero bytes copied") << bytes("61 00 62") << 8 << "61 00 62 00";
    QTest::newRow("high byte 80") << bytes("80 BF C0") << 8 << "C2 80 C2 BF C3 80 00";
    // After 41 the E9 needs two bytes plus the zero, 4 in all. Copying ends there; the 42 that
    // would still fit is not moved up.
    QTest::newRow("stops before char") << bytes("41 E9 42") << 3 << "41 00";
    QTest::newRow("fills with ascii") << bytes("41 42 43 44") << 3 << "41 42 00";
    // A destination of size 0 has no room even for the terminator.
    QTest::newRow("size 0") << bytes("41") << 0 << "";
}

void TstKxText::latin1ToUtf8Truncate()
{
    QFETCH(QByteArray, source);
    QFETCH(int, size);
    QFETCH(QString, output);

    QByteArray destination(16, char(0x55));
    const int written = kxLatin1NoZeroToUtf8Truncate(source.constData(), uint16_t(source.size()),
                                                     destination.data(), uint16_t(size));
    QCOMPARE(hex(destination.left(written)), output);
    QVERIFY(written <= size);
    QCOMPARE(destination.mid(written), QByteArray(16 - written, char(0x55)));
}

void TstKxText::utf8ToLatinTruncate_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("output");

    QTest::newRow("latin") << bytes("61 C3 A9 C2 A0") << 10 << 1 << "61 E9 A0";
    QTest::newRow("cut by count") << bytes("61 C3 A9") << 1 << 1 << "61";
    QTest::newRow("count 0") << bytes("61") << 0 << 1 << "";
    // Unlike the iconv conversions, this one does not transliterate: a character above FF fails
    // the whole call.
    QTest::newRow("outside latin1") << bytes("61 E2 82 AC") << 10 << 0 << "";
    QTest::newRow("lead without continuation") << bytes("61 C3") << 10 << 0 << "";
    QTest::newRow("stray continuation") << bytes("A9") << 10 << 0 << "";
}

void TstKxText::utf8ToLatinTruncate()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QString, output);

    QByteArray destination(16, char(0x55));
    // Passed in as the most characters to write, and handed back as the number written.
    uint16_t n = uint16_t(count);
    QCOMPARE(kxUtf8ToLatinNoZeroTruncate(text.constData(), destination.data(), &n), result);
    if (result) {
        QCOMPARE(hex(destination.left(n)), output);
        QCOMPARE(destination.at(n), char(0x55)); // not terminated
    } else {
        QCOMPARE(int(n), count); // unchanged on failure
    }

    // The terminated variant takes the buffer size including the zero.
    destination.fill(char(0x55));
    // Goes in counting the zero and comes back without it: for "cut by count" it is 2 before the
    // call and 1 after.
    uint16_t size = uint16_t(count + 1);
    QCOMPARE(kxUtf8ToLatinTruncate(text.constData(), destination.data(), &size), result);
    if (result) {
        QCOMPARE(hex(destination.left(size + 1)),
                 hex(QByteArray::fromHex(output.toLatin1()) + '\0'));
    }

    // Size 0 has no room for the terminator.
    uint16_t zero = 0;
    destination.fill(char(0x55));
    QCOMPARE(kxUtf8ToLatinTruncate(text.constData(), destination.data(), &zero), 0);
    QCOMPARE(destination, QByteArray(16, char(0x55)));
}

void TstKxText::stringRoutines()
{
    char buffer[16] = "ab";
    QCOMPARE(kx_strcat(buffer, 0, "cde"), size_t(5));
    QCOMPARE(QByteArray(buffer), QByteArray("abcde"));
    // The second argument neither limits nor shifts the copy: with 1 given, both letters land at
    // the start. Both routines return the length of the resulting text.
    QCOMPARE(kx_strcpy(buffer, 1, "xy"), size_t(2));
    QCOMPARE(QByteArray(buffer), QByteArray("xy"));
    QCOMPARE(kx_strcat(buffer, 0, ""), size_t(2));
}

void TstKxText::addressText_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("fallback");
    QTest::addColumn<QByteArray>("text");

    // The text depends on address plus offset, modulo 2^32, so the rows subtract the offset from
    // the sum they want. The last five characters are the sum modulo 36^5 in base 36. The quotient
    // plus 23 gives the two digits after HQ, and a quotient of 0 gives "yy". Address 0 has the sum
    // 1755387904 = 29 * 60466176 + 1868800, hence 52 and 141Z4.
    constexpr quint32 offset = 0x68A11800u;
    QTest::newRow("sum 0") << quint32(0u - offset) << QByteArray("-") << QByteArray("HQyyww00000");
    QTest::newRow("sum 36^5") << quint32(60466176u - offset) << QByteArray("-")
                              << QByteArray("HQ24ww00000");
    QTest::newRow("address 0") << 0u << QByteArray("-") << QByteArray("HQ52ww141Z4");
    QTest::newRow("largest sum") << quint32(0xFFFFFFFFu - offset) << QByteArray("-")
                                 << QByteArray("HQ94ww141Z3");
    QTest::newRow("all ones") << 0xFFFFFFFFu << QByteArray("unknown") << QByteArray("unknown");
    // The fallback is cut to 11 characters, the length of a serial number.
    QTest::newRow("all ones, long fallback")
        << 0xFFFFFFFFu << QByteArray("0123456789ABCDEF") << QByteArray("0123456789A");
}

void TstKxText::addressText()
{
    QFETCH(quint32, address);
    QFETCH(QByteArray, fallback);
    QFETCH(QByteArray, text);

    // Eleven characters, the zero and one guard byte that toString() must leave alone.
    char destination[13];
    std::memset(destination, 'z', sizeof destination);
    Networking::Address{address}.toString(destination, fallback.constData());
    QCOMPARE(QByteArray(destination), text);
    QCOMPARE(destination[11], '\0');
    QCOMPARE(destination[12], 'z');
}

QTEST_GUILESS_MAIN(TstKxText)
#include "tst_kxtext.moc"
