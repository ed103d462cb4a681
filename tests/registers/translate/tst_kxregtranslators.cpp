// Generic, CBOR and encoded-key translators, and the choice between them.

#include "registers/translate/KxregTranslators.h"

#include <QtCore/QVariantMap>
#include <QtTest/QTest>

#include <cmath>

namespace {

QList<QVariant> decode(const QString& fn, const QString& type, ushort scale,
                       const QByteArray& bytes)
{
    const KxregDecoder d = getTranslationFromKxreg(fn, type, scale);
    if (!d)
        return {QVariant(QStringLiteral("<no decoder>"))};
    return d(reinterpret_cast<const uchar*>(bytes.constData()), ushort(bytes.size()));
}

QByteArray encode(const QString& fn, const QString& type, ushort scale,
                  const QList<QVariant>& values)
{
    const KxregEncoder e = getTranslationToKxreg(fn, type, scale);
    return e ? e(values) : QByteArray("<no encoder>");
}

} // namespace

class TestKxregTranslators : public QObject
{
    Q_OBJECT

private slots:
    void genericDecoders_data();
    void genericDecoders();
    void genericEncoders_data();
    void genericEncoders();
    void selection();
    void stringsAndBytes();
    void cbor();
    void encodedKeyMap();
    void nameTable();
};

void TestKxregTranslators::genericDecoders_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariant>("expected");

    const QVariant na;
    QTest::newRow("un8") << "un8" << 0 << QByteArray::fromHex("2a") << QVariant(42);
    QTest::newRow("un8 na") << "un8" << 0 << QByteArray::fromHex("ff") << na;
    QTest::newRow("un8 empty") << "un8" << 0 << QByteArray() << na;
    QTest::newRow("un16") << "un16" << 0 << QByteArray::fromHex("3412") << QVariant(4660);
    QTest::newRow("un16 scale") << "un16" << 100 << QByteArray::fromHex("3412") << QVariant(46.6);
    QTest::newRow("un16 na") << "un16" << 0 << QByteArray::fromHex("ffff") << na;
    QTest::newRow("un16 short") << "un16" << 0 << QByteArray::fromHex("34") << na;
    QTest::newRow("un16 longer") << "un16" << 0 << QByteArray::fromHex("341299") << QVariant(4660);
    QTest::newRow("un32") << "un32" << 0 << QByteArray::fromHex("00000080")
                          << QVariant(0x80000000u);
    QTest::newRow("un32 scale") << "un32" << 10 << QByteArray::fromHex("feffffff")
                                << QVariant(double(0xFFFFFFFEu) / 10);
    QTest::newRow("un32 short") << "un32" << 0 << QByteArray::fromHex("000000") << na;
    QTest::newRow("un64") << "un64" << 0 << QByteArray::fromHex("0100000000000080")
                          << QVariant(quint64(0x8000000000000001ull));
    QTest::newRow("un64 na") << "un64" << 0 << QByteArray::fromHex("ffffffffffffffff") << na;
    QTest::newRow("sn8") << "sn8" << 0 << QByteArray::fromHex("fe") << QVariant(-2);
    QTest::newRow("sn8 na") << "sn8" << 0 << QByteArray::fromHex("7f") << na;
    QTest::newRow("sn16") << "sn16" << 0 << QByteArray::fromHex("feff") << QVariant(-2);
    QTest::newRow("sn16 na") << "sn16" << 0 << QByteArray::fromHex("ff7f") << na;
    QTest::newRow("sn16 scale") << "sn16" << 10 << QByteArray::fromHex("fdff") << QVariant(-0.3);
    QTest::newRow("sn32") << "sn32" << 0 << QByteArray::fromHex("00000080")
                          << QVariant(int(INT32_MIN));
    QTest::newRow("sn32 na") << "sn32" << 0 << QByteArray::fromHex("ffffff7f") << na;
    QTest::newRow("sn64") << "sn64" << 0 << QByteArray::fromHex("feffffffffffffff")
                          << QVariant(qint64(-2));
    QTest::newRow("sn64 short") << "sn64" << 0 << QByteArray::fromHex("feffffffffffff") << na;
    QTest::newRow("float") << "float" << 0 << QByteArray::fromHex("0000c03f") << QVariant(1.5f);
    QTest::newRow("float short") << "float" << 0 << QByteArray::fromHex("0000c0") << na;
    QTest::newRow("untyped") << "" << 0 << QByteArray::fromHex("0102") << na;
}

void TestKxregTranslators::genericDecoders()
{
    QFETCH(QString, type);
    QFETCH(int, scale);
    QFETCH(QByteArray, payload);
    QFETCH(QVariant, expected);

    const QList<QVariant> values = decode(QString(), type, ushort(scale), payload);
    QCOMPARE(values.size(), 1);
    const QVariant v = values.first();
    QCOMPARE(v.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    QCOMPARE(v.metaType(), expected.metaType());
    if (expected.metaType().id() == QMetaType::Double)
        QVERIFY(qFuzzyCompare(v.toDouble(), expected.toDouble()));
    else
        QCOMPARE(v, expected);
}

void TestKxregTranslators::genericEncoders_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected"); // empty: the value is refused

    QTest::newRow("un8") << "un8" << 0 << QVariant(7) << QByteArray::fromHex("07");
    QTest::newRow("un8 max") << "un8" << 0 << QVariant(255) << QByteArray::fromHex("ff");
    QTest::newRow("un8 300 refused") << "un8" << 0 << QVariant(300) << QByteArray();
    QTest::newRow("un8 negative refused") << "un8" << 0 << QVariant(-1) << QByteArray();
    QTest::newRow("un8 text 300 refused")
        << "un8" << 0 << QVariant(QStringLiteral("300")) << QByteArray();
    QTest::newRow("un8 text") << "un8" << 0 << QVariant(QStringLiteral("12"))
                              << QByteArray::fromHex("0c");
    QTest::newRow("un8 double too big") << "un8" << 0 << QVariant(255.7) << QByteArray();
    QTest::newRow("un8 invalid is na") << "un8" << 0 << QVariant() << QByteArray::fromHex("ff");
    QTest::newRow("un16 scale 0.25")
        << "un16" << 10 << QVariant(0.25) << QByteArray::fromHex("0300");
    QTest::newRow("un16 scale 0.75")
        << "un16" << 10 << QVariant(0.75) << QByteArray::fromHex("0800");
    QTest::newRow("un16 scale too big") << "un16" << 100 << QVariant(700.0) << QByteArray();
    QTest::newRow("un16 scale negative") << "un16" << 10 << QVariant(-1.0) << QByteArray();
    QTest::newRow("un16 70000 refused") << "un16" << 0 << QVariant(70000) << QByteArray();
    QTest::newRow("sn16 scale") << "sn16" << 10 << QVariant(-0.25) << QByteArray::fromHex("fdff");
    QTest::newRow("sn16") << "sn16" << 0 << QVariant(-2) << QByteArray::fromHex("feff");
    QTest::newRow("sn16 min") << "sn16" << 0 << QVariant(-32768) << QByteArray::fromHex("0080");
    QTest::newRow("sn16 below min") << "sn16" << 0 << QVariant(-32769) << QByteArray();
    QTest::newRow("sn8 128 refused") << "sn8" << 0 << QVariant(128) << QByteArray();
    QTest::newRow("sn32 empty is na")
        << "sn32" << 0 << QVariant() << QByteArray::fromHex("ffffff7f");
    QTest::newRow("sn32 scale beyond int32") << "sn32" << 1000 << QVariant(3e6) << QByteArray();
    QTest::newRow("un32 big") << "un32" << 0 << QVariant(0xFFFFFFFEu)
                              << QByteArray::fromHex("feffffff");
    QTest::newRow("un32 too big") << "un32" << 0 << QVariant(qint64(0x100000000)) << QByteArray();
    QTest::newRow("un64") << "un64" << 0 << QVariant(quint64(0x8000000000000001ull))
                          << QByteArray::fromHex("0100000000000080");
    QTest::newRow("sn64 scale") << "sn64" << 10 << QVariant(-0.2)
                                << QByteArray::fromHex("feffffffffffffff");
    QTest::newRow("nan refused") << "sn16" << 10 << QVariant(std::nan("")) << QByteArray();
    QTest::newRow("float") << "float" << 0 << QVariant(1.5) << QByteArray::fromHex("0000c03f");
}

void TestKxregTranslators::genericEncoders()
{
    QFETCH(QString, type);
    QFETCH(int, scale);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);

    const QList<QVariant> values = value.isValid() ? QList<QVariant>{value} : QList<QVariant>{};
    QCOMPARE(encode(QString(), type, ushort(scale), values).toHex(), expected.toHex());
    QVERIFY(kxregEncoderRefusesWithEmpty(QString(), type));
}

void TestKxregTranslators::selection()
{
    // A translate function wins over the type, even when it is unknown.
    QVERIFY(!getTranslationFromKxreg(QStringLiteral("no_such"), QStringLiteral("un8"), 0));
    QVERIFY(!getTranslationToKxreg(QStringLiteral("no_such"), QStringLiteral("un8"), 0));
    QVERIFY(!getTranslationFromKxreg(QStringLiteral("CBOR-LIST"), QString(), 0));
    for (const char* type : {"un24", "un96", "un160", "block", "command", "Un8"}) {
        QVERIFY2(!getTranslationFromKxreg(QString(), QString::fromLatin1(type), 0), type);
        QVERIFY2(!getTranslationToKxreg(QString(), QString::fromLatin1(type), 0), type);
    }
    // The untyped pair: one not-available value, an empty payload.
    QCOMPARE(encode(QString(), QString(), 0, {QVariant(5)}), QByteArray());
    QVERIFY(!kxregEncoderRefusesWithEmpty(QString(), QString()));
    QVERIFY(!kxregEncoderRefusesWithEmpty(QString(), QStringLiteral("string32")));
    // An empty list writes 0.0 as float.
    QCOMPARE(encode(QString(), QStringLiteral("float"), 0, {}).toHex(), QByteArray("00000000"));
}

void TestKxregTranslators::stringsAndBytes()
{
    const QString s32 = QStringLiteral("string32");
    const QString ascii40(40, QLatin1Char('a'));
    QCOMPARE(encode(QString(), s32, 0, {ascii40}), QByteArray(32, 'a'));
    // The 32nd byte starts a two-byte character: cut before it.
    const QString split = QString(31, QLatin1Char('a')) + QChar(0x00E9) + QLatin1String("b");
    QCOMPARE(encode(QString(), s32, 0, {split}), QByteArray(31, 'a'));
    const QString long80(100, QLatin1Char('x'));
    QCOMPARE(encode(QString(), QStringLiteral("stringZeroEnded[80]"), 0, {long80}).size(), 100);
    QCOMPARE(encode(QString(), s32, 0, {}), QByteArray());

    QCOMPARE(
        decode(QString(), QStringLiteral("string"), 0, QByteArray::fromHex("41420000")).first(),
        QVariant(QStringLiteral("AB")));
    QCOMPARE(decode(QString(), QStringLiteral("string"), 0, QByteArray::fromHex("410042"))
                 .first()
                 .toString()
                 .size(),
             3);

    const QString b4 = QStringLiteral("bytearray4");
    QCOMPARE(encode(QString(), b4, 0, {QByteArray("123456")}), QByteArray("1234"));
    QCOMPARE(encode(QString(), b4, 0, {QByteArray("123")}), QByteArray("123"));
    QCOMPARE(decode(QString(), b4, 0, QByteArray("xyz")).first(), QVariant(QByteArray("xyz")));
    QCOMPARE(KxregGeneric::byteArrayFromBytes(nullptr, 5).first(), QVariant(QByteArray()));
}

void TestKxregTranslators::cbor()
{
    const auto enc = [](const char* fn, const QVariant& v) {
        return encode(QString::fromLatin1(fn), QString(), 0, {v}).toHex();
    };
    QCOMPARE(enc("cbor-value-un8", 5), QByteArray("05"));
    QCOMPARE(enc("cbor-value-un8", 300), QByteArray("19012c"));
    QCOMPARE(enc("cbor-value-float", 1.5), QByteArray("fa3fc00000"));
    QCOMPARE(enc("cbor-value-string", QStringLiteral("abcdef")), QByteArray("66616263646566"));
    QCOMPARE(enc("cbor-list", QVariantList{QVariant(QVariantList{1.2})}), QByteArray("818101"));
    QCOMPARE(enc("cbor-list", QVariantList{2.0, QStringLiteral("a")}), QByteArray("820261"
                                                                                  "61"));

    const auto dec = [](const char* hex) {
        return decode(QStringLiteral("cbor-value-un8"), QString(), 0, QByteArray::fromHex(hex));
    };
    QCOMPARE(dec("182a"), QList<QVariant>{QVariant(qint64(42))});
    QCOMPARE(dec("").size(), 1);
    QCOMPARE(dec("6161").first(), QVariant(QStringLiteral("a")));
    QCOMPARE(dec("820102").first().toList().size(), 2);
    // A truncated item reads as far as it can; it never reads past the payload.
    QCOMPARE(dec("1a01").size(), 1);
}

void TestKxregTranslators::encodedKeyMap()
{
    const QString fn = QStringLiteral("array-to-map");
    const QVariantMap m = decode(fn, QString(), 0, QByteArray::fromHex("a101f5")).first().toMap();
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.value(QStringLiteral("AQ==")), QVariant(true));
    QVERIFY(decode(fn, QString(), 0, QByteArray::fromHex("820102")).first().toMap().isEmpty());
    QVERIFY(decode(fn, QString(), 0, QByteArray()).first().toMap().isEmpty());

    const auto entry = [](const QVariantList& pair) {
        return QList<QVariant>{QVariant(pair)};
    };
    QCOMPARE(encode(fn, QString(), 0, entry({QStringLiteral("AQ=="), true})).toHex(),
             QByteArray("a101f5"));
    // Without a key and a value there is nothing to write: refused.
    QCOMPARE(encode(fn, QString(), 0, entry({QStringLiteral("AQ==")})), QByteArray());
    QCOMPARE(encode(fn, QString(), 0, {}), QByteArray());
    QVERIFY(kxregEncoderRefusesWithEmpty(fn, QString()));
}

void TestKxregTranslators::nameTable()
{
    const QStringList& names = kxregTranslatorNames();
    QCOMPARE(names.size(), 72);
    QCOMPARE(kxregNamedTranslators().size(), 72);
    for (const QString& name : names) {
        const KxregTranslation t = kxregNamedTranslators().value(name);
        QVERIFY2(t.fromKxreg || t.toKxreg, qPrintable(name));
        QCOMPARE(bool(getTranslationFromKxreg(name, QStringLiteral("un8"), 0)), bool(t.fromKxreg));
        QCOMPARE(bool(getTranslationToKxreg(name, QString(), 0)), bool(t.toKxreg));
    }
    // Directions the table leaves empty.
    QVERIFY(!kxregNamedTranslators().value(QStringLiteral("productid")).toKxreg);
    QVERIFY(
        !kxregNamedTranslators().value(QStringLiteral("orlin_network_agent_response")).fromKxreg);
    QVERIFY(kxregNamedTranslators().value(QStringLiteral("kelvin_to_celsius")).toKxreg);
}

QTEST_GUILESS_MAIN(TestKxregTranslators)
#include "tst_kxregtranslators.moc"
