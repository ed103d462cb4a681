// The .bup reader and writer: versions, loading .bup documents and .bin
// images, narrowing a file to its blocks, saving and reading back, and the
// window rule that decides whether a file or block takes a device.
#include "firmware/finders/UpdateFinder.h"
#include "firmware/formats/BupFile.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtXml/QDomDocument>

namespace {

BupVersion3 v3(const char* text)
{
    return BupVersion3::parseVersion(QString::fromLatin1(text));
}

BupVersion2 v2(const char* text)
{
    return BupVersion2::parseVersion(QString::fromLatin1(text));
}

// A document with the file's own elements and one <block> per entry of
// `blocks`, each holding that entry's elements.
QByteArray document(const QString& file, const QStringList& blocks)
{
    QString s = QStringLiteral("<bup bupVersion=\"1\" minBupVersion=\"\">") + file;
    for (const QString& block : blocks)
        s += QStringLiteral("<block>") + block + QStringLiteral("</block>");
    return (s + QStringLiteral("</bup>")).toUtf8();
}

// `text` in an element `name`, or nothing for an empty text.
QString element(const char* name, const QString& text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text);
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
    void oversizedFileRefused();
    void matches_data();
    void matches();
    void idLists();
    void adjust_data();
    void adjust();
    void adjustCompletesIds();
    void saveAndReadBack();
    void saveRefused_data();
    void saveRefused();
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
    // The reader's time grew with the square of the depth (55 s at 100,000
    // levels): a file nested past the bound is refused at once, one within
    // it (the root is the first level) still loads.
    const auto withNested = [&good](int levels) {
        return QByteArray(good).replace("</bup>", QByteArray("<n>").repeated(levels) +
                                                      QByteArray("</n>").repeated(levels) +
                                                      "</bup>");
    };
    QTest::newRow("nested to the bound")
        << "f.bup" << withNested(kxdirect::MaxXmlDepth - 1) << 0 << "4.12.00"
        << "0xA042,0x000F";
    QTest::newRow("nested past the bound") << "f.bup" << withNested(100000) << 4 << ""
                                           << "";
    // Levels an entity brings count as the document reader sees them.
    QByteArray entities = "<!DOCTYPE bup [<!ENTITY e0 \"<n/>\">";
    for (int i = 1; i <= kxdirect::MaxXmlDepth; ++i)
        entities += QStringLiteral("<!ENTITY e%1 \"<n>&e%2;</n>\">").arg(i).arg(i - 1).toLatin1();
    entities += QStringLiteral("]><bup bupVersion=\"1\" minBupVersion=\"\">&e%1;</bup>")
                    .arg(kxdirect::MaxXmlDepth)
                    .toLatin1();
    QTest::newRow("nested through entities") << "f.bup" << entities << 4 << ""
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

void TestBupFile::oversizedFileRefused()
{
    // Sparse files over the limit: refused by their size, never read.
    QTemporaryDir dir;
    for (const char* name : {"huge.bup", "fw.v1_02.p0xA042.bin"}) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<bup bupVersion=\"1\" minBupVersion=\"\"><appVersion>4.12</appVersion></bup>");
        QVERIFY(f.resize(BupFile::MaxFileBytes + 1));
        f.close();
        BupFile file;
        file.fromFile(path);
        QCOMPARE(file.error(), BupFile::ReadError);
        QVERIFY(file.blocks().isEmpty());
        QCOMPARE(file.appVersionText(), QString());
        UpdateFinder finder;
        const QVariantMap info = finder.firmwareInfo(path);
        QVERIFY(!info.contains(QStringLiteral("appVersion")));
        QCOMPARE(info.value(QStringLiteral("tooLarge")), QVariant(true));
        QCOMPARE(info.value(QStringLiteral("maxFileBytes")).toLongLong(), BupFile::MaxFileBytes);
    }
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

void TestBupFile::adjust_data()
{
    // One bound at a time: the blocks' values, the file's own, the result.
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("adjusted");
    QTest::newRow("minimum from the blocks")
        << "minAppVersion" << QStringList{"1.00.00", "2.00.00"} << ""
        << "1.00.00";
    QTest::newRow("file minimum higher")
        << "minAppVersion" << QStringList{"1.00.00", "2.00.00"} << "1.50.00"
        << "1.50.00";
    QTest::newRow("file minimum lower")
        << "minAppVersion" << QStringList{"1.00.00", "2.00.00"} << "0.50.00"
        << "1.00.00";
    QTest::newRow("a block without minimum")
        << "minAppVersion" << QStringList{"1.00.00", ""} << "0.50.00"
        << "0.50.00";
    QTest::newRow("maximum from the blocks")
        << "maxBlVersion" << QStringList{"3.00.00", "2.00.00"} << ""
        << "3.00.00";
    QTest::newRow("file maximum lower")
        << "maxBlVersion" << QStringList{"3.00.00", "2.00.00"} << "2.80.00"
        << "2.80.00";
    QTest::newRow("a block without maximum") << "maxBlVersion" << QStringList{"", "2.00.00"} << ""
                                             << "";
    QTest::newRow("softdevice minimum") << "minSdVersion" << QStringList{"7.00", "6.10"} << "6.00"
                                        << "6.10";
    QTest::newRow("no blocks") << "maxAppVersion" << QStringList() << "4.00.00"
                               << "4.00.00";
}

void TestBupFile::adjust()
{
    QFETCH(QString, bound);
    QFETCH(QStringList, blocks);
    QFETCH(QString, file);
    QFETCH(QString, adjusted);
    const QByteArray name = bound.toLatin1();
    QStringList blockElements;
    for (const QString& value : blocks)
        blockElements.append(element(name.constData(), value));
    BupFile bup;
    bup.fromBupData(document(element(name.constData(), file), blockElements));
    QCOMPARE(bup.error(), BupFile::NoError);
    QCOMPARE(bup.property(name.constData()).toString(), file);
    bup.adjust();
    QCOMPARE(bup.property(name.constData()).toString(), adjusted);
}

void TestBupFile::adjustCompletesIds()
{
    BupFile bup;
    bup.fromBupData(document(QStringLiteral("<productId>0xA042</productId>"),
                             {QStringLiteral("<productId>0xA043</productId><groupId>7</groupId>"),
                              QStringLiteral("<productId>0xA042</productId>"
                                             "<productId>0xA044</productId>")}));
    QSignalSpy groups(&bup, &BupFile::groupIdsChanged);
    bup.adjust();
    QCOMPARE(bup.prodIds, (BupIds{0xA043, 0xA042, 0xA044}));
    QCOMPARE(bup.groupIds, (BupIds{7}));
    QCOMPARE(groups.size(), 1);
    // Already complete: nothing changes a second time.
    bup.adjust();
    QCOMPARE(groups.size(), 1);
}

void TestBupFile::saveAndReadBack()
{
    QTemporaryDir dir;
    QByteArray image(300, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    const QString path = dir.filePath(QStringLiteral("fw.bup"));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(document(
        QStringLiteral("<appVersion>4.12</appVersion><minSdVersion>6.00</minSdVersion>"
                       "<groupId>0x0003</groupId>"),
        {QStringLiteral("<minAppVersion>1.00.00</minAppVersion><maxBlVersion>2.00</maxBlVersion>"
                        "<productId>0xA042</productId><firmware>%1</firmware>")
             .arg(QString::fromLatin1(image.toBase64())),
         QStringLiteral("<minAppVersion>1.20.00</minAppVersion><maxBlVersion>3.00</maxBlVersion>"
                        "<minSdVersion>7.00</minSdVersion><productId>0xA043</productId>"
                        "<firmware>QUJD</firmware>")}));
    source.close();

    BupFile bup;
    bup.fromFile(path);
    QCOMPARE(bup.error(), BupFile::NoError);
    bup.adjust();
    // Over the file it was read from: the save replaces it.
    bup.saveFile(path);
    QCOMPARE(bup.error(), BupFile::NoError);
    QCOMPARE(bup.fileName(), path);

    BupFile again;
    again.fromFile(path);
    QCOMPARE(again.error(), BupFile::NoError);
    QCOMPARE(again.bupFormat.str(), QStringLiteral("1.00.00"));
    QCOMPARE(again.minBupVersion.isSet(), false);
    QCOMPARE(again.appVersionText(), QStringLiteral("4.12.00"));
    QCOMPARE(again.minAppVersionText(), QStringLiteral("1.00.00"));
    QCOMPARE(again.maxAppVersionText(), QString());
    QCOMPARE(again.maxBlVersionText(), QStringLiteral("3.00.00"));
    // One block leaves it open: the file keeps its own.
    QCOMPARE(again.minSdVersionText(), QStringLiteral("6.00"));
    QCOMPARE(again.prodIds, (BupIds{0xA042, 0xA043}));
    QCOMPARE(again.groupIds, (BupIds{3}));
    QCOMPARE(again.blocks().size(), 2);
    QCOMPARE(again.blocks().at(0)->firmware, image);
    QCOMPARE(again.blocks().at(0)->minAppVersion.str(), QStringLiteral("1.00.00"));
    QCOMPARE(again.blocks().at(0)->maxBlVersion.str(), QStringLiteral("2.00.00"));
    QCOMPARE(again.blocks().at(0)->prodIds, (BupIds{0xA042}));
    QCOMPARE(again.blocks().at(1)->firmware, QByteArray("ABC"));
    QCOMPARE(again.blocks().at(1)->minSdVersion.str(), QStringLiteral("7.00"));

    // 300 image bytes go out in pieces of 120: 160, 160 and 80 characters.
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QDomDocument xml;
    QVERIFY(xml.setContent(&saved));
    QList<int> pieces;
    const QDomElement block = xml.documentElement().firstChildElement(QStringLiteral("block"));
    for (QDomElement f = block.firstChildElement(QStringLiteral("firmware")); !f.isNull();
         f = f.nextSiblingElement(QStringLiteral("firmware")))
        pieces.append(int(f.text().size()));
    QCOMPARE(pieces, (QList<int>{160, 160, 80}));
}

void TestBupFile::saveRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("other extension") << "fw.txt" << int(BupFile::WrongFileExtension);
    QTest::newRow("no such folder") << "missing/fw.bup" << int(BupFile::WriteError);
}

void TestBupFile::saveRefused()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    BupFile bup;
    bup.fromBupData(document(QStringLiteral("<appVersion>2.00</appVersion>"), {}));
    const QString path = dir.filePath(name);
    bup.saveFile(path);
    QCOMPARE(int(bup.error()), error);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(bup.appVersionText(), QStringLiteral("2.00.00"));
}

QTEST_GUILESS_MAIN(TestBupFile)
#include "tst_bupfile.moc"
