// The compiled product table and the shipped products.json: both are generated
// from one list, so they must agree row for row; ProductsHelper serves the
// shipped file to C++ and to QML.

#include "devices/products/KxProductTable.h"
#include "devices/products/ProductsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QScopedPointer>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtTest/QtTest>

#include <cstring>

namespace {
// Checks the compiled kxProducts table, the JSON file at this resource path and the ProductsHelper
// lookups against each other. initTestCase loads the file into the helper once, and the later
// tests only read from it. The table's own order and names are checked first, then the JSON rows
// by index, then the lookups by number, by text and from QML. Most expectations are fixed ids in
// _data slots, while two tests walk the whole table.
const QString ProductsPath = QStringLiteral(":/ext/shared-definitions/json/products.json");
}

class TstProductTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tableSortedAndClosed();
    void getName_data();
    void getName();
    void jsonAgreesWithTable();
    void deviceByNumberAndText_data();
    void deviceByNumberAndText();
    void gatewayKinds_data();
    void gatewayKinds();
    void cellularFamilyIsTheDefinitionsFamily();
    void modelFromType_data();
    void modelFromType();
    void qmlPicksOverloadByArgumentType();

private:
    // Serves both as the engine given to init and as the one that runs the QML component in the
    // last test.
    QQmlApplicationEngine mEngine;
};

void TstProductTable::initTestCase()
{
    ProductsHelper::init(mEngine, ProductsPath);
    // The load is judged by one row known to be in the file. When this fails, Qt Test runs none of
    // the other tests, which would otherwise all report missing rows.
    QVERIFY2(!ProductsHelper::device(0xA042).isEmpty(), "the shipped products.json did not load");
}

void TstProductTable::tableSortedAndClosed()
{
    // Guards the index kxProductCount - 1 below: the count is unsigned and would wrap around at 0.
    QVERIFY(kxProductCount > 1);
    for (size_t i = 0; i < kxProductCount; ++i) {
        const KxProductRow& row = kxProducts[i];
        // Comes before strlen, which must not be given a null pointer; QVERIFY2 leaves the
        // function on failure.
        QVERIFY2(row.name && *row.name, qPrintable(QString::number(row.id, 16)));
        // strlen leaves out the terminator, so a name of 53 characters passes and needs 54 bytes
        // with its final zero.
        QVERIFY2(std::strlen(row.name) <= 53, row.name);
        if (i > 0)
            QVERIFY2(kxProducts[i - 1].id < row.id, qPrintable(QString::number(row.id, 16)));
    }
    // With the strict order above, this makes 0xFFFF the highest id and lets it occur only once.
    QCOMPARE(kxProducts[kxProductCount - 1].id, uint16_t(0xFFFF));
}

void TstProductTable::getName_data()
{
    QTest::addColumn<int>("id");
    // The null string is a marker for the test body, which then expects a null pointer and not an
    // empty name.
    QTest::addColumn<QString>("name"); // null: no row

    QTest::newRow("closing row") << 0xFFFF << QStringLiteral("No product set");
    QTest::newRow("reserved") << 0xFFFE << QStringLiteral("reserved");
    // This id and 0xFE05 lie right beside existing rows, so a lookup that returned the nearest row
    // instead of an exact match would fail here.
    QTest::newRow("between FE04 and FFFE") << 0xFFFD << QString();
    QTest::newRow("zero, below the first row") << 0x0000 << QString();
    QTest::newRow("serial interface") << 0xFE00 << QStringLiteral("sw kxdirect interface");
    QTest::newRow("ble interface") << 0xFE01 << QStringLiteral("sw ble interface");
    QTest::newRow("bus interface") << 0xFE02 << QStringLiteral("sw ZI.Var interface");
    QTest::newRow("mqtt interface") << 0xFE03 << QStringLiteral("sw mqtt interface");
    QTest::newRow("modbus udp interface") << 0xFE04 << QStringLiteral("sw modbus udp interface");
    QTest::newRow("after interfaces") << 0xFE05 << QString();
    QTest::newRow("cellular gateway") << 0xC02C << QStringLiteral("Strevin 530");
    QTest::newRow("id outside every block") << 0x1234 << QString();
    QTest::newRow("bms without definition") << 0xA3EC << QString();
}

void TstProductTable::getName()
{
    QFETCH(int, id);
    QFETCH(QString, name);

    // The column is an int because QFETCH needs exactly the type given to addColumn; the values
    // all fit into 16 bits, so the cast loses nothing.
    const char* found = kxProductGetName(uint16_t(id));
    if (name.isNull())
        QCOMPARE(found, nullptr);
    else
        QCOMPARE(QString::fromLatin1(found), name);
}

void TstProductTable::jsonAgreesWithTable()
{
    QFile file(ProductsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray rows = doc.object().value(QLatin1String("products")).toArray();
    // Must hold before the loop, which uses one index for both lists and would otherwise read past
    // the end of kxProducts when the file has more rows.
    QCOMPARE(size_t(rows.size()), kxProductCount);

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const KxProductRow& tableRow = kxProducts[i];
        const QString where = QStringLiteral("row %1").arg(i);
        // Pads to four digits, so 0x203 would become "0203". The prefix is added after toUpper,
        // which keeps its x small: 0xA042 gives "0xA042".
        const QString hex = QStringLiteral("%1").arg(tableRow.id, 4, 16, QLatin1Char('0'));
        QCOMPARE(row.value(QLatin1String("id")).toString(), QLatin1String("0x") + hex.toUpper());
        QCOMPARE(row.value(QLatin1String("name")).toString(), QString::fromLatin1(tableRow.name));
        for (const char* key : {"variable-name", "family", "model", "remark"})
            QVERIFY2(row.value(QLatin1String(key)).isString(), qPrintable(where + u' ' + key));
        // The product script tests flags either as an empty text or as a list of texts.
        const QJsonValue flags = row.value(QLatin1String("flags"));
        // A missing flags key is neither a string nor an array and so fails in the else branch. An
        // empty array fails as well; no flags has to be written as "".
        if (flags.isString()) {
            QVERIFY2(flags.toString().isEmpty(), qPrintable(where));
        } else {
            QVERIFY2(flags.isArray() && !flags.toArray().isEmpty(), qPrintable(where));
            for (const QJsonValue& flag : flags.toArray())
                QVERIFY2(flag.isString() && !flag.toString().isEmpty(), qPrintable(where));
        }
        // The helper keeps every row whole under its id.
        QCOMPARE(ProductsHelper::device(tableRow.id), row);
    }
}

void TstProductTable::deviceByNumberAndText_data()
{
    QTest::addColumn<QString>("text");
    // The expected row is named by its id and fetched through the number overload, so no row
    // content is repeated here.
    QTest::addColumn<int>("sameAs"); // -1: an empty object

    QTest::newRow("decimal text") << QStringLiteral("41026") << 0xA042;
    QTest::newRow("decimal text of the closing row") << QStringLiteral("65535") << 0xFFFF;
    // Texts that are no decimal number read as 0, and the file has no row 0.
    QTest::newRow("hexadecimal text") << QStringLiteral("0xA042") << -1;
    QTest::newRow("not a number") << QStringLiteral("abc") << -1;
    QTest::newRow("empty text") << QString() << -1;
    // 4660 is 0x1234, a proper decimal number without a row, unlike the texts above that fail to
    // convert.
    QTest::newRow("absent id") << QStringLiteral("4660") << -1;
}

void TstProductTable::deviceByNumberAndText()
{
    QFETCH(QString, text);
    QFETCH(int, sameAs);

    const QJsonObject byText = ProductsHelper::device(text);
    if (sameAs < 0)
        QVERIFY(byText.isEmpty());
    else
        QCOMPARE(byText, ProductsHelper::device(static_cast<unsigned long>(sameAs)));
}

void TstProductTable::gatewayKinds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("orlin");
    QTest::addColumn<bool>("strevin");

    // The ids sit on both sides of each change. The first kind holds at C001 and C003, stops at
    // C004 and C005, and holds again at C006 and C01F; the second holds at C021, C022 and C02C,
    // with their neighbours excluded. No id is of both kinds.
    QTest::newRow("C000") << 0xC000 << false << false;
    QTest::newRow("C001") << 0xC001 << true << false;
    QTest::newRow("C003") << 0xC003 << true << false;
    QTest::newRow("C004") << 0xC004 << false << false;
    QTest::newRow("C005") << 0xC005 << false << false;
    QTest::newRow("C006") << 0xC006 << true << false;
    QTest::newRow("C01F") << 0xC01F << true << false;
    QTest::newRow("C020") << 0xC020 << false << false;
    QTest::newRow("C021") << 0xC021 << false << true;
    QTest::newRow("C022") << 0xC022 << false << true;
    QTest::newRow("C023") << 0xC023 << false << false;
    QTest::newRow("C02B") << 0xC02B << false << false;
    QTest::newRow("C02C") << 0xC02C << false << true;
    QTest::newRow("C02D") << 0xC02D << false << false;
}

void TstProductTable::gatewayKinds()
{
    QFETCH(int, id);
    QFETCH(bool, orlin);
    QFETCH(bool, strevin);

    QCOMPARE(ProductsHelper::isOrlinDevice(id), orlin);
    QCOMPARE(ProductsHelper::isStrevin(id), strevin);
}

// The rules for cellular gateways (firmware timing, the portal's gateway list)
// go by the family list; a model added to the product definitions alone would
// miss them.
void TstProductTable::cellularFamilyIsTheDefinitionsFamily()
{
    for (size_t i = 0; i < kxProductCount; ++i) {
        const unsigned long id = kxProducts[i].id;
        const bool defined = ProductsHelper::device(id).value(QLatin1String("family")).toString() ==
                             QLatin1String("Strevin");
        // Compares for equality, so it fails both for a family member that isStrevin misses and
        // for an id it accepts whose row has another family.
        QVERIFY2(ProductsHelper::isStrevin(id) == defined, qPrintable(QString::number(id, 16)));
    }
}

void TstProductTable::modelFromType_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("model");

    QTest::newRow("cellular gateway 530") << 0xC02C << QStringLiteral("Strevin 530");
    QTest::newRow("rezur ova NG") << 0xA3E4 << QStringLiteral("500 NG");
    // This row exists but its model is empty, so modelFromType gives the same result as for an
    // absent id; only device() tells the two apart.
    QTest::newRow("closing row has no model") << 0xFFFF << QString();
    QTest::newRow("absent id") << 0x1234 << QString();
}

void TstProductTable::modelFromType()
{
    QFETCH(int, id);
    QFETCH(QString, model);

    QCOMPARE(ProductsHelper::modelFromType(id), model);
}

void TstProductTable::qmlPicksOverloadByArgumentType()
{
    // The product script passes ids both as numbers and as texts; the texts
    // must not be read as hexadecimal by some other overload.
    ProductsHelper helper;
    // A child context keeps the property out of the engine's root context. It does not own the
    // helper, which is declared earlier and therefore outlives the context and the created object.
    QQmlContext context(mEngine.rootContext());
    context.setContextProperty(QStringLiteral("ProductsHelper"), &helper);
    QQmlComponent component(&mEngine);
    // 49196 is 0xC02C. The first two properties are strings because a model is expected; the other
    // two are var, so that they can hold the undefined value that a missing model gives.
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "  property string byNumber: ProductsHelper.device(49196).model\n"
                      "  property string byText: ProductsHelper.device(\"49196\").model\n"
                      "  property var hexText: ProductsHelper.device(\"0xC02C\").model\n"
                      "  property var absent: ProductsHelper.device(4660).model\n"
                      "}\n",
                      QUrl());
    // The caller owns what create returns, and the scoped pointer deletes it before the component
    // and the context go.
    QScopedPointer<QObject> object(component.create(&context));
    QVERIFY2(object, qPrintable(component.errorString()));

    QCOMPARE(object->property("byNumber").toString(), QStringLiteral("Strevin 530"));
    QCOMPARE(object->property("byText").toString(), QStringLiteral("Strevin 530"));
    // Undefined may arrive as an invalid or a null variant, so both are accepted. Had the text
    // been read as hexadecimal, this would hold "Strevin 530".
    QVERIFY(!object->property("hexText").isValid() || object->property("hexText").isNull());
    QVERIFY(!object->property("absent").isValid() || object->property("absent").isNull());
}

// Runs with a QCoreApplication, so no display is needed; the QML used here has only a plain
// QtObject.
QTEST_GUILESS_MAIN(TstProductTable)
#include "tst_producttable.moc"
