// The two forms of stored settings-lock passwords: the one earlier releases
// wrote (read for migration) and the authenticated one written now.
#include "security/LegacyPinCipher.h"
#include "security/PinCipher.h"

#include <QtTest/QTest>

Q_DECLARE_METATYPE(LegacyPinCipher::Error)

class TestPinCipher : public QObject
{
    Q_OBJECT

private slots:
    void legacyRoundTrip_data();
    void legacyRoundTrip();
    void legacyKnownRow();
    void legacyRefused_data();
    void legacyRefused();
    void currentRoundTrip_data();
    void currentRoundTrip();
    void currentRefusesTampering();
};

void TestPinCipher::legacyRoundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("flags");

    QTest::newRow("eight digits") << QByteArray("12345678") << 13 << 0x02;
    QTest::newRow("empty") << QByteArray() << 5 << 0x02;
    QTest::newRow("repetitive text is compressed") << QByteArray(200, 'a') << -1 << 0x03;
}

// Two encryptions that differ in the random byte differ in every later byte,
// and both read back.
void TestPinCipher::legacyRoundTrip()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, size);
    QFETCH(int, flags);

    const LegacyPinCipher cipher(0xfedcba9876543210ULL);
    const QByteArray a = cipher.encrypt(plain, 0x11);
    const QByteArray b = cipher.encrypt(plain, 0x12);
    if (size >= 0)
        QCOMPARE(a.size(), size);
    QCOMPARE(int(quint8(a.at(1))), flags);
    for (qsizetype i = 2; i < a.size(); ++i)
        QVERIFY2(a.at(i) != b.at(i), qPrintable(QString::number(i)));
    QCOMPARE(cipher.decrypt(a), std::optional<QByteArray>(plain));
    QCOMPARE(cipher.decrypt(b), std::optional<QByteArray>(plain));
    QCOMPARE(cipher.lastError(), LegacyPinCipher::Error::NoError);
}

// A row as an earlier release stored it (worked out by hand from the format:
// random byte 0x5a, CRC-16/X-25 0x086a of "12345678").
void TestPinCipher::legacyKnownRow()
{
    const LegacyPinCipher cipher(0x0123456789abcdefULL);
    const QByteArray row = QByteArray::fromBase64("AwK1cLEJXCo9CdAquQ==");
    QCOMPARE(cipher.decrypt(row), std::optional<QByteArray>("12345678"));
    QCOMPARE(cipher.encrypt("12345678", 0x5a), row);
    // Both integrity bits: only the CRC-16 field is there and read.
    QByteArray both = row;
    both[1] = 0x06;
    QCOMPARE(cipher.decrypt(both), std::optional<QByteArray>("12345678"));
}

void TestPinCipher::legacyRefused_data()
{
    QTest::addColumn<QByteArray>("cipherText");
    QTest::addColumn<quint64>("key");
    QTest::addColumn<LegacyPinCipher::Error>("error");

    const quint64 key = 0x0123456789abcdefULL;
    const QByteArray row = QByteArray::fromBase64("AwK1cLEJXCo9CdAquQ==");
    QByteArray version2 = row;
    version2[0] = 0x02;
    QByteArray flipped = row;
    flipped[8] = char(flipped[8] ^ 0x01);

    QTest::newRow("another key") << row << (key ^ 1) << LegacyPinCipher::Error::IntegrityMismatch;
    QTest::newRow("damaged byte") << flipped << key << LegacyPinCipher::Error::IntegrityMismatch;
    QTest::newRow("version 2") << version2 << key << LegacyPinCipher::Error::UnknownFormatVersion;
    QTest::newRow("two bytes") << row.left(2) << key << LegacyPinCipher::Error::TooShort;
    QTest::newRow("CRC flag, no room for it")
        << row.left(4) << key << LegacyPinCipher::Error::IntegrityMismatch;
}

void TestPinCipher::legacyRefused()
{
    QFETCH(QByteArray, cipherText);
    QFETCH(quint64, key);
    QFETCH(LegacyPinCipher::Error, error);

    const LegacyPinCipher cipher(key);
    QVERIFY(!cipher.decrypt(cipherText));
    QCOMPARE(cipher.lastError(), error);
}

void TestPinCipher::currentRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("eight digits") << QStringLiteral("00123456");
    QTest::newRow("empty") << QString();
    QTest::newRow("not latin") << QStringLiteral("\u00e9\u20ac1");
}

// Same text, same key: two different stored texts, both readable, both in
// the current form.
void TestPinCipher::currentRoundTrip()
{
    QFETCH(QString, plain);

    const PinCipher cipher(PinCipher::newKey());
    const QString a = cipher.encrypt(plain, QStringLiteral("HQ1"));
    const QString b = cipher.encrypt(plain, QStringLiteral("HQ1"));
    QVERIFY(!a.isEmpty());
    QVERIFY(a != b);
    QVERIFY(PinCipher::isCurrentForm(a));
    QCOMPARE(cipher.decrypt(a, QStringLiteral("HQ1")), std::optional<QString>(plain));
    QCOMPARE(cipher.decrypt(b, QStringLiteral("HQ1")), std::optional<QString>(plain));
}

// Every changed byte, another row's key, another cipher key, a cut text and a
// key of the wrong size are all refused.
void TestPinCipher::currentRefusesTampering()
{
    const QByteArray key = PinCipher::newKey();
    const PinCipher cipher(key);
    const QString stored = cipher.encrypt(QStringLiteral("87654321"), QStringLiteral("HQ1"));
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray changed = raw;
        changed[i] = char(changed[i] ^ 0x40);
        QVERIFY2(!cipher.decryptBytes(changed, "HQ1"), qPrintable(QString::number(i)));
    }
    QVERIFY(!cipher.decryptBytes(raw.left(raw.size() - 1), "HQ1"));
    QVERIFY(!cipher.decrypt(stored, QStringLiteral("HQ2")));
    QVERIFY(!PinCipher(PinCipher::newKey()).decrypt(stored, QStringLiteral("HQ1")));
    const PinCipher wrongSize(key.left(16));
    QVERIFY(!wrongSize.isValid());
    QVERIFY(wrongSize.encrypt(QStringLiteral("1"), QStringLiteral("HQ1")).isEmpty());
    QVERIFY(!wrongSize.decrypt(stored, QStringLiteral("HQ1")));
}

QTEST_GUILESS_MAIN(TestPinCipher)
#include "tst_pincipher.moc"
