#include "app/shell/PlatformHelper.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

constexpr quint64 kGiB = 1024ull * 1024 * 1024;
constexpr quint64 kMiB = 1024ull * 1024;

} // namespace

class TestPlatformHelper : public QObject
{
    Q_OBJECT

private slots:
    void osVersionParts_data();
    void osVersionParts();
    void meminfo_data();
    void meminfo();
    void meminfoOfThisMachine();
    void preloadDecision_data();
    void preloadDecision();
    void utf8Length_data();
    void utf8Length();
    void fixedAnswersSeenFromQml_data();
    void fixedAnswersSeenFromQml();
    void settersAlwaysNotify();
    void clipboardRoundTrips();
    void singleInstance();

private:
    QTemporaryDir mDir;
};

void TestPlatformHelper::osVersionParts_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<float>("major");
    QTest::addColumn<float>("minor");
    QTest::addColumn<float>("micro");
    QTest::newRow("22.04") << QStringLiteral("22.04") << 22.f << 4.f << 0.f;
    QTest::newRow("13") << QStringLiteral("13") << 13.f << 0.f << 0.f;
    QTest::newRow("empty") << QString() << 0.f << 0.f << 0.f;
    QTest::newRow("10.0.19045") << QStringLiteral("10.0.19045") << 10.f << 0.f << 19045.f;
    QTest::newRow("not a number") << QStringLiteral("12.x.3") << 12.f << 0.f << 3.f;
    QTest::newRow("empty part kept") << QStringLiteral("1..5") << 1.f << 0.f << 5.f;
    QTest::newRow("rolling") << QStringLiteral("n/a") << 0.f << 0.f << 0.f;
}

void TestPlatformHelper::osVersionParts()
{
    QFETCH(QString, version);
    QFETCH(float, major);
    QFETCH(float, minor);
    QFETCH(float, micro);
    QCOMPARE(PlatformHelper::osVersionPart(version, 0), major);
    QCOMPARE(PlatformHelper::osVersionPart(version, 1), minor);
    QCOMPARE(PlatformHelper::osVersionPart(version, 2), micro);
}

void TestPlatformHelper::meminfo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<quint64>("expected");
    const QByteArray usual = "MemTotal:        1000 kB\n"
                             "MemFree:          200 kB\n"
                             "MemAvailable:     300 kB\n";
    QTest::newRow("total") << usual << QByteArray("MemTotal:") << quint64(1024000);
    QTest::newRow("later line") << usual << QByteArray("MemAvailable:") << quint64(307200);
    QTest::newRow("single field") << QByteArray("MemTotal: 1000 kB\nMemAvailable:\n")
                                  << QByteArray("MemAvailable:") << quint64(0);
    QTest::newRow("key missing") << usual << QByteArray("SwapTotal:") << quint64(0);
    QTest::newRow("not a number") << QByteArray("MemTotal: lots kB\n") << QByteArray("MemTotal:")
                                  << quint64(0);
    QTest::newRow("tabs and no newline") << QByteArray("MemTotal:\t\t16318908\tkB")
                                         << QByteArray("MemTotal:") << quint64(16318908ull * 1024);
    QTest::newRow("empty file") << QByteArray() << QByteArray("MemTotal:") << quint64(0);
}

void TestPlatformHelper::meminfo()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    QFETCH(quint64, expected);
    QVERIFY(mDir.isValid());
    const QString path = mDir.filePath(QStringLiteral("meminfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QCOMPARE(PlatformHelper::meminfoValue(path, key), expected);
    QCOMPARE(PlatformHelper::meminfoValue(mDir.filePath(QStringLiteral("absent")), key),
             quint64(0));
}

void TestPlatformHelper::meminfoOfThisMachine()
{
    // /proc files report a size of 0; reading them by size would find nothing.
    if (!QFile::exists(QStringLiteral("/proc/meminfo")))
        QSKIP("no /proc/meminfo here");
    const quint64 total = PlatformHelper::totalMemoryBytes();
    QVERIFY(total > 0);
    QVERIFY(PlatformHelper::availableMemoryBytes() <= total);
}

void TestPlatformHelper::preloadDecision_data()
{
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<bool>("expected");
    QTest::newRow("4G 1G") << 4 * kGiB << 1 * kGiB << true;
    QTest::newRow("2G total") << 2 * kGiB << 1 * kGiB << false;
    QTest::newRow("4G 700M") << 4 * kGiB << 700 * kMiB << false;
    QTest::newRow("unreadable") << quint64(0) << quint64(0) << true;
    QTest::newRow("exact limits") << 3 * kGiB << 800 * kMiB << true;
    QTest::newRow("just below total") << 3 * kGiB - 1 << 1 * kGiB << false;
    QTest::newRow("just below available") << 4 * kGiB << 800 * kMiB - 1 << false;
    QTest::newRow("total unknown, little available") << quint64(0) << 700 * kMiB << false;
    QTest::newRow("available unknown") << 4 * kGiB << quint64(0) << true;
}

void TestPlatformHelper::preloadDecision()
{
    QFETCH(quint64, total);
    QFETCH(quint64, available);
    QFETCH(bool, expected);
    QCOMPARE(PlatformHelper::canPreloadWebContent(total, available), expected);
}

void TestPlatformHelper::utf8Length_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("ascii") << QStringLiteral("abcde") << 5;
    QTest::newRow("two- and three-byte") << QStringLiteral("\u00e9\u20ac") << 5;
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << 4;
    QTest::newRow("empty") << QString() << 0;
}

void TestPlatformHelper::utf8Length()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(PlatformHelper::instance()->getStringUtf8Len(text), expected);
}

void TestPlatformHelper::fixedAnswersSeenFromQml_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
#ifdef QT_DEBUG
    QTest::newRow("isDebugBuild: debug build") << QByteArray("isDebugBuild") << QVariant(true);
#else
    QTest::newRow("isDebugBuild: release build") << QByteArray("isDebugBuild") << QVariant(false);
#endif
    QTest::newRow("isBetaBuild") << QByteArray("isBetaBuild") << QVariant(false);
    QTest::newRow("androidSdkVersion") << QByteArray("androidSdkVersion") << QVariant(-1);
    QTest::newRow("bondingInProgress") << QByteArray("bondingInProgress") << QVariant(false);
    QTest::newRow("bluetoothEnabled") << QByteArray("bluetoothEnabled") << QVariant(true);
    QTest::newRow("bluetoothPermissionsGranted")
        << QByteArray("bluetoothPermissionsGranted") << QVariant(true);
    QTest::newRow("localNetworkPermissions")
        << QByteArray("localNetworkPermissions") << QVariant(false);
    QTest::newRow("locationEnabled") << QByteArray("locationEnabled") << QVariant(true);
    QTest::newRow("waitingForPinCode") << QByteArray("waitingForPinCode") << QVariant(false);
    QTest::newRow("showStatusBar") << QByteArray("showStatusBar") << QVariant(true);
}

void TestPlatformHelper::fixedAnswersSeenFromQml()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // Read by name, as the pages bind to them.
    const QVariant value = PlatformHelper::instance()->property(property.constData());
    QVERIFY2(value.isValid(), property.constData());
    QCOMPARE(value, expected);
    // Tests of the debug-only paths may turn them on in any build.
    if (property == "isDebugBuild") {
        PlatformHelper::instance()->setDebugBuild(!expected.toBool());
        QCOMPARE(PlatformHelper::instance()->property(property.constData()),
                 QVariant(!expected.toBool()));
        PlatformHelper::instance()->setDebugBuild(expected.toBool());
    }
}

void TestPlatformHelper::settersAlwaysNotify()
{
    PlatformHelper* helper = PlatformHelper::instance();
    QSignalSpy keepSpy(helper, &PlatformHelper::keepScreenOnChanged);
    QSignalSpy barSpy(helper, &PlatformHelper::showStatusBarChanged);

    const bool keep = helper->keepScreenOn();
    helper->setProperty("keepScreenOn", keep);
    QCOMPARE(keepSpy.count(), 1);
    helper->setKeepScreenOn(!keep);
    QCOMPARE(keepSpy.count(), 2);
    QCOMPARE(helper->keepScreenOn(), !keep);

    const bool bar = helper->showStatusBar();
    helper->setProperty("showStatusBar", bar);
    QCOMPARE(barSpy.count(), 1);
    helper->setShowStatusBar(!bar);
    QCOMPARE(helper->showStatusBar(), !bar);

    helper->setKeepScreenOn(keep);
    helper->setShowStatusBar(bar);
}

void TestPlatformHelper::clipboardRoundTrips()
{
    PlatformHelper* helper = PlatformHelper::instance();
    QClipboard* clipboard = QGuiApplication::clipboard();

    const QString shared = QStringLiteral("shared text \u00e9\n2nd line");
    helper->shareText(shared);
    QCOMPARE(clipboard->text(), shared);

    const QString copied = QStringLiteral("copied");
    helper->copyText(copied);
    QCOMPARE(clipboard->text(), copied);

    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgba(0, 0, 255, 255));
    helper->copyImage(image);
    const QImage back = clipboard->image().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.pixel(1, 1), image.pixel(1, 1));
    QCOMPARE(back.pixel(0, 0), image.pixel(0, 0));
}

void TestPlatformHelper::singleInstance()
{
    QCOMPARE(PlatformHelper::instance(), PlatformHelper::instance());
    QCOMPARE(PlatformHelper::getProductName(), QStringLiteral("Default"));
    QVERIFY(!PlatformHelper::getWriteableLocation().isEmpty());
    QCOMPARE(PlatformHelper::instance()->property("writeableLocation").toString(),
             PlatformHelper::getWriteableLocation());
}

QTEST_MAIN(TestPlatformHelper)
#include "tst_platformhelper.moc"
