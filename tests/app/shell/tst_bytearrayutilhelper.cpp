#include "app/shell/ByteArrayUtilHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtTest/QtTest>

namespace {

// Everything logged while a test runs, so that a test can tell that no part of
// a PIN or PUK reached the log.
struct LogCapture
{
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        lines().append(QString::number(int(type)) + QLatin1Char(':') + message);
    }

    LogCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }

    QtMessageHandler previous = nullptr;
};

} // namespace

class TestByteArrayUtilHelper : public QObject
{
    Q_OBJECT

private slots:
    void keyRecord_data();
    void keyRecord();
    void recoverRecord_data();
    void recoverRecord();
    void invalidCode_data();
    void invalidCode();
};

void TestByteArrayUtilHelper::keyRecord_data()
{
    QTest::addColumn<uint>("num1");
    QTest::addColumn<uint>("num2");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("pin and time") << 0x12345678u << 1700000000u
                                  << QByteArray::fromHex("78563412"
                                                         "00f15365");
    QTest::newRow("remove lock") << 0xFFFFFFFFu << 0u
                                 << QByteArray::fromHex("ffffffff"
                                                        "00000000");
    QTest::newRow("zero pin") << 0u << 0xFFFFFFFFu
                              << QByteArray::fromHex("00000000"
                                                     "ffffffff");
    QTest::newRow("small pin") << 1234u << 1u
                               << QByteArray::fromHex("d2040000"
                                                      "01000000");
}

void TestByteArrayUtilHelper::keyRecord()
{
    QFETCH(uint, num1);
    QFETCH(uint, num2);
    QFETCH(QByteArray, expected);
    ByteArrayUtilHelper helper;
    LogCapture log;
    const QVariant record = helper.pack_un32un32_bytearray8(num1, num2);
    QCOMPARE(record.typeId(), int(QMetaType::QByteArray));
    QCOMPARE(record.toByteArray(), expected);
    QVERIFY2(LogCapture::lines().isEmpty(), qPrintable(LogCapture::lines().join('\n')));
}

void TestByteArrayUtilHelper::recoverRecord_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<uint>("num2");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("twelve digits") << QStringLiteral("0123456789ab") << 1u
                                   << QByteArray::fromHex("0123456789ab"
                                                          "01000000");
    QTest::newRow("upper case") << QStringLiteral("ABCDEF012345") << 1700000000u
                                << QByteArray::fromHex("abcdef012345"
                                                       "00f15365");
    QTest::newRow("mixed case") << QStringLiteral("aBcDeF012345") << 0u
                                << QByteArray::fromHex("abcdef012345"
                                                       "00000000");
    // The device takes 48 bits: longer codes keep their last twelve digits.
    QTest::newRow("fourteen digits") << QStringLiteral("1234567890abcd") << 1u
                                     << QByteArray::fromHex("34567890abcd"
                                                            "01000000");
    QTest::newRow("sixteen digits") << QStringLiteral("ffff0123456789ab") << 2u
                                    << QByteArray::fromHex("0123456789ab"
                                                           "02000000");
    QTest::newRow("one digit") << QStringLiteral("1") << 1u
                               << QByteArray::fromHex("000000000001"
                                                      "01000000");
    QTest::newRow("leading zeros beyond 64 bits")
        << QStringLiteral("000000000000000000000000ab") << 1u
        << QByteArray::fromHex("0000000000ab"
                               "01000000");
    QTest::newRow("all ones") << QStringLiteral("ffffffffffff") << 0xFFFFFFFFu
                              << QByteArray::fromHex("ffffffffffff"
                                                     "ffffffff");
}

void TestByteArrayUtilHelper::recoverRecord()
{
    QFETCH(QString, code);
    QFETCH(uint, num2);
    QFETCH(QByteArray, expected);
    ByteArrayUtilHelper helper;
    LogCapture log;
    const QVariant record = helper.pack_un64un32_bytearray10(code, num2);
    QCOMPARE(record.typeId(), int(QMetaType::QByteArray));
    QCOMPARE(record.toByteArray(), expected);
    QVERIFY2(LogCapture::lines().isEmpty(), qPrintable(LogCapture::lines().join('\n')));
}

void TestByteArrayUtilHelper::invalidCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << QString();
    QTest::newRow("letter g") << QStringLiteral("12g4567890ab");
    QTest::newRow("hex prefix") << QStringLiteral("0x1234567890ab");
    QTest::newRow("leading blank") << QStringLiteral(" 1234567890ab");
    QTest::newRow("trailing blank") << QStringLiteral("1234567890ab ");
    QTest::newRow("minus") << QStringLiteral("-1");
    QTest::newRow("plus") << QStringLiteral("+1");
    QTest::newRow("non-ascii digit") << QStringLiteral("١٢٣");
    QTest::newRow("beyond 64 bits") << QStringLiteral("1ffffffffffffffff");
}

void TestByteArrayUtilHelper::invalidCode()
{
    QFETCH(QString, code);
    ByteArrayUtilHelper helper;
    LogCapture log;
    const QVariant record = helper.pack_un64un32_bytearray10(code, 1700000000u);
    QVERIFY(!record.isValid());
    // One critical line naming the fault, and nothing of the code itself.
    QCOMPARE(LogCapture::lines(), QStringList{QString::number(int(QtCriticalMsg)) +
                                              QStringLiteral(":PUK CODE NOT VALID")});
}

QTEST_GUILESS_MAIN(TestByteArrayUtilHelper)
#include "tst_bytearrayutilhelper.moc"
