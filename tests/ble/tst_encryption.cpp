// AES-128 and its counter-mode step against the published vectors.

#include "ble/Encryption.h"

#include <QtCore/QByteArray>
#include <QtTest/QTest>

namespace {
QByteArray unhex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}
std::uint8_t* raw(QByteArray& bytes)
{
    return reinterpret_cast<std::uint8_t*>(bytes.data());
}
} // namespace

class TestEncryption : public QObject
{
    Q_OBJECT
private slots:
    void block_data();
    void block();
    void counterMode();
    void counterAdvance_data();
    void counterAdvance();
};

void TestEncryption::block_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("lastRoundKey");
    QTest::newRow("FIPS-197 C.1") << unhex("000102030405060708090a0b0c0d0e0f")
                                  << unhex("00112233445566778899aabbccddeeff")
                                  << unhex("69c4e0d86a7b0430d8cdb78070b4c55a")
                                  << unhex("13111d7fe3944a17f307a78b4d2b30c5");
    QTest::newRow("FIPS-197 B") << unhex("2b7e151628aed2a6abf7158809cf4f3c")
                                << unhex("3243f6a8885a308d313198a2e0370734")
                                << unhex("3925841d02dc09fbdc118597196a0b32")
                                << unhex("d014f9a8c9ee2589e13f0cc8b6630ca6");
}

void TestEncryption::block()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, lastRoundKey);
    QByteArray out(16, '\0');
    QVERIFY(Encryption::aes128Block(raw(key), raw(plain), raw(out)));
    QCOMPARE(out, cipher);
    Encryption::aes_encrypt(raw(plain), raw(key));
    QCOMPARE(plain, cipher);
    QCOMPARE(key, lastRoundKey);
}

// SP 800-38A F.5.1: CTR-AES128, four blocks from counter f0f1...ff; with a
// 14-byte counter the nonce is f0f1. Decryption is the same step.
void TestEncryption::counterMode()
{
    QByteArray key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    QByteArray nonce = unhex("f0f1");
    const QByteArray start = unhex("f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const QList<QByteArray> plain{
        unhex("6bc1bee22e409f96e93d7e117393172a"), unhex("ae2d8a571e03ac9c9eb76fac45af8e51"),
        unhex("30c81c46a35ce411e5fbc1191a0a52ef"), unhex("f69f2445df4f9b17ad2b417be66c3710")};
    const QList<QByteArray> cipher{
        unhex("874d6191b620e3261bef6864990db6ce"), unhex("9806f66b7970fdff8617187bb9fffdff"),
        unhex("5ae4df3edbd5d35e5b4f09020db03eab"), unhex("1e031dda2fbe03d1792170a0f3009cee")};
    for (int pass = 0; pass < 2; ++pass) {
        QByteArray counter = start;
        for (int i = 0; i < plain.size(); ++i) {
            QByteArray data = pass == 0 ? plain[i] : cipher[i];
            QVERIFY(Encryption::generic_aes_ctr<14>(&Encryption::aes128Block, raw(key), raw(nonce),
                                                    raw(counter), raw(data)));
            QCOMPARE(data, pass == 0 ? cipher[i] : plain[i]);
        }
    }
    QCOMPARE(key, unhex("2b7e151628aed2a6abf7158809cf4f3c"));
}

void TestEncryption::counterAdvance_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("carry") << unhex("00000000000000000000000000ff")
                           << unhex("00000000000000000000000001 00");
    QTest::newRow("wraps") << QByteArray(14, '\xff') << QByteArray(14, '\0');
}

void TestEncryption::counterAdvance()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QByteArray key(16, '\0');
    QByteArray nonce(2, '\0');
    QByteArray data(16, '\0');
    Encryption::generic_aes_ctr<14>(&Encryption::aes128Block, raw(key), raw(nonce), raw(before),
                                    raw(data));
    QCOMPARE(before, after);
}

QTEST_GUILESS_MAIN(TestEncryption)
#include "tst_encryption.moc"
