// The .bup reader: versions, loading .bup documents and .bin images, and
// the window rule that decides whether a file or block takes a device.
#include "BupFile.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

BupVersion3 v3(const char* text)
{
    return BupVersion3::parseVersion(QString::fromLatin1(text));
}

BupVersion2 v2(const char* text)
{
    return BupVersion2::parseVersion(QString::fromLatin1(text));
}

} // namespace

class TestBupFile : public QObject
{
    Q_OBJECT

private slots:
    void versions_data();
    void versions();
    void loads_data();
    void loads();
    void legacyImage();
    void matches_data();
    void matches();
    void idLists();
};

void TestBupFile::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("str");
    QTest::newRow("two parts") << "4.12" << 0x041200u << "4.12.00";
    QTest::newRow("short parts") << "1.2.3" << 0x010203u << "1.02.03";
    QTest::newRow("letters") << "A.B.C" << 0x0A0B0Cu << "A.0B.0C";
    QTest::newRow("not hex") << "V1.02" << 0x000200u << "0.02.00";
    QTest::newRow("wide part") << "1.100.2" << 0x010002u << "1.00.02";
    QTest::newRow("empty") << "" << 0xFFFFFFu << "";
}

void TestBupFile::versions()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QFETCH(QString, str);
    const BupVersion3 v = BupVersion3::parseVersion(text);
    QCOMPARE(v.value, value);
    QCOMPARE(v.str(), str);
    QCOMPARE(v2("7").str(), QStringLiteral("7.00"));
    QCOMPARE(BupVersion3::fromDevice(0x0412).value, 0x041200u);
    QCOMPARE(BupVersion3::fromDevice(0x010203).value, 0x010203u);
}

void TestBupFile::loads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<QString>("prodIds");
    const QByteArray good = "<bup bupVersion=\"1\" minBupVersion=\"\"><appVersion>4.12</appVersion>"
                            "<appVersion>5.00</appVersion><productId>0x1A042</productId>"
                            "<productId>nonsense</productId><productId>017</productId>"
                            "<block><firmware>QUJD</firmware><firmware>REVG</firmware></block>"
                            "</bup>";
    QTest::newRow("good") << "f.bup" << good << 0 << "4.12.00"
                          << "0xA042,0x000F";
    QTest::newRow("upper-case name") << "F.BUP" << good << 0 << "4.12.00"
                                     << "0xA042,0x000F";
    QTest::newRow("old format") << "f.bup"
                                << QByteArray("<bup bupVersion=\"0.9\" minBupVersion=\"\"/>") << 0
                                << ""
                                << "";
    QTest::newRow("newer format") << "f.bup"
                                  << QByteArray("<bup bupVersion=\"1.0.1\" minBupVersion=\"\"/>")
                                  << 6 << ""
                                  << "";
    QTest::newRow("empty format") << "f.bup"
                                  << QByteArray("<bup bupVersion=\"\" minBupVersion=\"\"/>") << 6
                                  << ""
                                  << "";
    QTest::newRow("no minimum") << "f.bup" << QByteArray("<bup bupVersion=\"1\"/>") << 5 << ""
                                << "";
    QTest::newRow("other root") << "f.bup" << QByteArray("<bip bupVersion=\"1\"/>") << 5 << ""
                                << "";
    QTest::newRow("not xml") << "f.bup" << QByteArray("<bup") << 4 << ""
                             << "";
    QTest::newRow("empty file") << "f.bup" << QByteArray() << 5 << ""
                                << "";
    QTest::newRow("other extension") << "f.xml" << good << 2 << ""
                                     << "";
}

void TestBupFile::loads()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QString, appVersion);
    QFETCH(QString, prodIds);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    BupFile file;
    file.fromFile(path);
    QCOMPARE(int(file.error()), error);
    QCOMPARE(file.appVersionText(), appVersion);
    QCOMPARE(file.prodIdsText(), prodIds);
    if (error == 0 && !appVersion.isEmpty()) {
        QCOMPARE(file.blocks().size(), 1);
        QCOMPARE(file.blocks().first()->firmware, QByteArray("ABCDEF"));
    }
    if (error == BupFile::WrongFileExtension)
        QVERIFY(file.fileName().isEmpty());
}

void TestBupFile::legacyImage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.v1_02.p0xA042.p0xA043.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("raw image");
    f.close();
    BupFile file;
    file.fromFile(path);
    QCOMPARE(file.error(), BupFile::NoError);
    QCOMPARE(file.bupFormat.value, 0u);
    QCOMPARE(file.appVersion.value, 0x010200u);
    QCOMPARE(file.prodIds, (BupIds{0xA042, 0xA043}));
    QVERIFY(file.groupIds.isEmpty());
    QCOMPARE(file.blocks().size(), 1);
    QCOMPARE(file.blocks().first()->firmware, QByteArray("raw image"));
    QCOMPARE(file.fileName(), path);
}

void TestBupFile::matches_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("bl");
    QTest::addColumn<QString>("minApp");
    QTest::addColumn<QString>("maxApp");
    QTest::addColumn<QString>("maxBl");
    QTest::addColumn<int>("productId");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no bounds, nothing reported") << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "" << 0xFFFF << true;
    QTest::newRow("bootloader at maximum") << "1.0.0"
                                           << "2.0.0"
                                           << ""
                                           << ""
                                           << "2.0.0" << 0xFFFF << false;
    QTest::newRow("bootloader below maximum") << "1.0.0"
                                              << "1.9.0"
                                              << ""
                                              << ""
                                              << "2.0.0" << 0xFFFF << true;
    QTest::newRow("unset app, only maximum") << ""
                                             << ""
                                             << ""
                                             << "2.0.0"
                                             << "" << 0xFFFF << true;
    QTest::newRow("unset app, minimum") << ""
                                        << ""
                                        << "1.0.0"
                                        << ""
                                        << "" << 0xFFFF << false;
    QTest::newRow("product none against list") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "" << -1 << false;
    QTest::newRow("product in list") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << 0xA042 << true;
}

void TestBupFile::matches()
{
    QFETCH(QString, app);
    QFETCH(QString, bl);
    QFETCH(QString, minApp);
    QFETCH(QString, maxApp);
    QFETCH(QString, maxBl);
    QFETCH(int, productId);
    QFETCH(bool, accepted);
    const BupIds list = productId == 0xFFFF ? BupIds() : BupIds{0xA042};
    const quint16 id = productId < 0 ? 0xFFFF : quint16(productId);
    QCOMPARE(BupFile::matches(BupVersion3::parseVersion(app), BupVersion3::parseVersion(bl), {}, id,
                              0xFFFF, BupVersion3::parseVersion(minApp),
                              BupVersion3::parseVersion(maxApp), {},
                              BupVersion3::parseVersion(maxBl), {}, {}, list, {}),
             accepted);
    QVERIFY(!BupFile::matches(v3("1.0.0"), v3("1.0.0"), {}, 0xA042, 0xFFFF, {}, {}, {}, {}, {},
                              v2("7.0"), {}, {}));
}

void TestBupFile::idLists()
{
    QCOMPARE(BupFileBlock::toList(QStringLiteral("0xA042,,nonsense")), (BupIds{0xA042, 0}));
    BupIds ids{1, 2};
    BupFile::mergeLists(ids, {2, 3, 1, 4});
    QCOMPARE(ids, (BupIds{1, 2, 3, 4}));
    QCOMPARE(BupFile::toString({0xA042, 0xA043}), QStringLiteral("0xA042,0xA043"));
    QCOMPARE(BupFile::toString({}), QString());
}

QTEST_GUILESS_MAIN(TestBupFile)
#include "tst_bupfile.moc"
