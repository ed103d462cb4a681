// ProductsHelper::init over small product files. The hash is process-wide and
// filled only once, so the test functions run in this order on purpose: the
// failed loads first, then the one that succeeds, then a load that must not
// happen.

#include "devices/products/ProductsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlApplicationEngine>
#include <QtTest/QtTest>

// Feeds ProductsHelper::init one small JSON file after another and looks at the result through
// device() and modelFromType(). Qt Test runs the slots in the order they are declared, each _data
// slot just before its test, so a slot moved elsewhere meets a different hash. The files live in
// one temporary directory, and the tests share the engine handed to init. The last test reads rows
// that the load test left behind, so it cannot pass when run alone.
class TstProductsHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedLoadLeavesNothing_data();
    void failedLoadLeavesNothing();
    void loadKeepsWholeRows_data();
    void loadKeepsWholeRows();
    void secondInitDoesNotReadAgain();

private:
    QString writeFile(const QString& name, const QByteArray& content);

    QTemporaryDir mDir;
    QQmlApplicationEngine mEngine;
};

QString TstProductsHelper::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    // A short write counts as a failure like a failed open, and both give a null path that callers
    // check before init. WriteOnly truncates, so the rows that reuse bad.json leave no old bytes
    // behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TstProductsHelper::initTestCase()
{
    QVERIFY(mDir.isValid());
}

void TstProductsHelper::failedLoadLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all

    const QByteArray valid = R"({"products": [{"id": "0x2101", "model": "m"}]})";
    QTest::newRow("missing file") << QByteArray();
    // Only the final brace is cut off, so the row for 0x2101 is still readable in the text; a
    // parser result used despite the error would show up in the lookups.
    QTest::newRow("invalid json") << valid.left(valid.size() - 1);
    QTest::newRow("array document") << QByteArray(R"([{"products": []}])");
    QTest::newRow("no products key") << QByteArray(R"({"product": [{"id": "0x2101"}]})");
}

void TstProductsHelper::failedLoadLeavesNothing()
{
    QFETCH(QByteArray, content);

    // A null content selects a path that is never written.
    const QString path = content.isNull() ? mDir.filePath(QStringLiteral("missing.json"))
                                          : writeFile(QStringLiteral("bad.json"), content);
    QVERIFY(!path.isEmpty());
    ProductsHelper::init(mEngine, path);

    QVERIFY(ProductsHelper::device(0x2101).isEmpty());
    // Id 0 is looked up too, because rows whose id cannot be converted end up there.
    QVERIFY(ProductsHelper::device(0UL).isEmpty());
    QVERIFY(ProductsHelper::modelFromType(0x2101).isEmpty());
}

void TstProductsHelper::loadKeepsWholeRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("model"); // null: no row

    // Runs after the failed loads: a later init still loads.
    const QString path = writeFile(QStringLiteral("products.json"), R"({"products": [
        {"id": "0x2101", "model": "first", "family": "Dorva"},
        {"id": "0xA042", "model": "charger", "flags": ["xup", "no-puk"]},
        {"id": "0x2101", "model": "second", "family": "Dorva"},
        {"id": "zz", "model": "not hexadecimal"},
        {"id": "C02C", "model": "without prefix"},
        {"model": "no id"}
    ]})");
    QVERIFY(!path.isEmpty());
    // The load sits in the data function because that runs once, while the test body runs for each
    // row.
    ProductsHelper::init(mEngine, path);

    QTest::newRow("later duplicate wins") << 0x2101 << QStringLiteral("second");
    QTest::newRow("plain row") << 0xA042 << QStringLiteral("charger");
    QTest::newRow("id without 0x prefix") << 0xC02C << QStringLiteral("without prefix");
    // "zz" and the missing id both convert to 0; the later of them is kept.
    QTest::newRow("bad ids are stored under 0") << 0 << QStringLiteral("no id");
    QTest::newRow("absent id") << 0x1234 << QString();
}

void TstProductsHelper::loadKeepsWholeRows()
{
    QFETCH(int, id);
    QFETCH(QString, model);

    const QJsonObject row = ProductsHelper::device(static_cast<unsigned long>(id));
    QCOMPARE(row.isEmpty(), model.isNull());
    QCOMPARE(ProductsHelper::modelFromType(id), model);
    // The text overload takes decimal digits: 0xA042 is passed as "41026" and must find the same
    // row.
    QCOMPARE(ProductsHelper::device(QString::number(id)), row);
}

void TstProductsHelper::secondInitDoesNotReadAgain()
{
    const QJsonObject before = ProductsHelper::device(0xA042);
    // The two flags show that the row comes from products.json; the row for the same id in
    // other.json has none.
    QCOMPARE(before.value(QLatin1String("flags")).toArray().size(), 2);

    const QString path = writeFile(QStringLiteral("other.json"), R"({"products": [
        {"id": "0xA042", "model": "replaced"},
        {"id": "0x3000", "model": "new"}
    ]})");
    QVERIFY(!path.isEmpty());
    ProductsHelper::init(mEngine, path);

    QCOMPARE(ProductsHelper::device(0xA042), before);
    QVERIFY(ProductsHelper::device(0x3000).isEmpty());
}

QTEST_GUILESS_MAIN(TstProductsHelper)
#include "tst_productshelper.moc"
