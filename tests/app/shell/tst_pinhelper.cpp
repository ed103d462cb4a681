// The PIN helper of the pages: the configured factory-default Bluetooth PIN,
// and the salted digest that lets a PIN be recognised without being kept.
#include "app/shell/PinHelper.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class TestPinHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultBlePin_data();
    void defaultBlePin();
    void digest();
    void malformed_data();
    void malformed();

private:
    QTemporaryDir mConfig;
};

void TestPinHelper::initTestCase()
{
    QVERIFY(mConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, mConfig.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_pinhelper"));
}

void TestPinHelper::defaultBlePin_data()
{
    QTest::addColumn<QVariant>("configured");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset") << QVariant() << "472915";
    QTest::newRow("six digits") << QVariant(QStringLiteral("135790")) << "135790";
    QTest::newRow("leading zero kept") << QVariant(QStringLiteral("012345")) << "012345";
    QTest::newRow("five digits") << QVariant(QStringLiteral("12345")) << "472915";
    QTest::newRow("letters") << QVariant(QStringLiteral("12345a")) << "472915";
    QTest::newRow("seven digits") << QVariant(QStringLiteral("1234567")) << "472915";
}

void TestPinHelper::defaultBlePin()
{
    QFETCH(QVariant, configured);
    QFETCH(QString, expected);
    QSettings settings;
    if (configured.isValid())
        settings.setValue(QLatin1String(PinHelper::kDefaultBlePinSetting), configured);
    else
        settings.remove(QLatin1String(PinHelper::kDefaultBlePinSetting));
    settings.sync();
    QCOMPARE(PinHelper::defaultBlePin(), expected);
}

void TestPinHelper::digest()
{
    const PinHelper helper;
    const QString salt = helper.newSalt();
    QCOMPARE(salt.size(), PinHelper::kSaltBytes * 2);
    QVERIFY(salt != helper.newSalt());
    const QString digest = helper.digest(QStringLiteral("0123"), salt);
    QCOMPARE(digest.size(), PinHelper::kDigestBytes * 2);
    QVERIFY(helper.matches(QStringLiteral("0123"), salt, digest));
    QVERIFY(helper.matches(QStringLiteral("0123"), salt, digest.toUpper()));
    // PINs compare as texts: the leading zero counts.
    QVERIFY(!helper.matches(QStringLiteral("123"), salt, digest));
    QVERIFY(!helper.matches(QStringLiteral("0123"), helper.newSalt(), digest));
    // The empty PIN is a PIN like any other.
    const QString empty = helper.digest(QString(), salt);
    QVERIFY(helper.matches(QString(), salt, empty));
    QVERIFY(!helper.matches(QStringLiteral("0"), salt, empty));
}

void TestPinHelper::malformed_data()
{
    QTest::addColumn<QString>("salt");
    QTest::addColumn<QString>("digest");
    const QString salt(32, QLatin1Char('a'));
    QTest::newRow("empty salt") << QString() << QString(64, QLatin1Char('0'));
    QTest::newRow("short salt") << QString(30, QLatin1Char('a')) << QString(64, QLatin1Char('0'));
    QTest::newRow("salt not hex") << QString(32, QLatin1Char('g')) << QString(64, QLatin1Char('0'));
    QTest::newRow("empty digest") << salt << QString();
    QTest::newRow("short digest") << salt << QString(10, QLatin1Char('0'));
}

void TestPinHelper::malformed()
{
    QFETCH(QString, salt);
    QFETCH(QString, digest);
    const PinHelper helper;
    // A store damaged by hand never lets any PIN through.
    QVERIFY(!helper.matches(QString(), salt, digest));
    QVERIFY(!helper.matches(QStringLiteral("1"), salt, digest));
}

QTEST_GUILESS_MAIN(TestPinHelper)
#include "tst_pinhelper.moc"
