#include "app/readout/InstantReadoutHelper.h"
#include "app/startup/StartupCommon.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/app/readout/ReadoutRecordTexts.h"
#include "tests/platform/kxqitems/KxTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

// The read-out cache of the headless run over the program's own value sets
// and product catalogue: what a device reports becomes the texts and alarm
// lists of its published record.
class TstInstantReadoutSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void snapshot_data();
    void snapshot();

private:
    ProductsHelper mProducts;
};

namespace {

using Values = QList<QPair<QString, QVariant>>;
using Texts = QMap<QString, QString>;

} // namespace

void TstInstantReadoutSets::initTestCase()
{
    // The types and names the program's module needs, as the runs give them.
    quickpage::prepareApplication(QStringLiteral("tst_instantreadoutsets"));
    ProductsHelper::load(QString::fromLatin1(Startup::kProductsJson));
}

void TstInstantReadoutSets::snapshot_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Texts>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("alarms");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("monitor charging")
        << 0x0200 << Values{{"Dc/0/Current", 2.0}, {"Soc", 57}}
        << Texts{{"Remaining time", QStringLiteral("\u221E")}, {"State of charge", "57%"}}
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("monitor power in watts")
        << 0x0200 << Values{{"Dc/0/Voltage", 12.5}, {"Dc/0/Current", -3.2}}
        << Texts{{"Power", "-40W"}, {"Battery voltage", "12.50V"}} << QStringList() << QStringList()
        << QStringList();
    QTest::newRow("monitor power in kilowatts, alarms in order")
        << 0x0200
        << Values{{"Dc/0/Voltage", 24},
                  {"Dc/0/Current", 514.4},
                  {"Alarms/FuseBlown", 2},
                  {"Alarms/LowSoc", 1}}
        << Texts{{"Power", "12.3kW"}} << QStringList() << QStringList{"Low SOC", "Fuse blown"}
        << QStringList();
    QTest::newRow("alternator bms flags")
        << 0xA3E8 << Values{{"Bms/Flags", 0x9800}, {"Io/AllowToCharge", 1}, {"ErrorCode", 119}}
        << Texts{{"BMS ATC", "On"}} << QStringList()
        << QStringList{"A-B11: Under voltage", "W-B12: Under voltage warning",
                       "A-B15: Over temperature"}
        << QStringList{"E-B119: Settings data invalid/corrupt"};
    QTest::newRow("24 V battery with a cell missing")
        << 0xA0EA
        << Values{{"Dc/0/Voltage", 26.4},  {"Dc/0/0/Voltage", 3.3}, {"Dc/0/1/Voltage", 3.3},
                  {"Dc/0/2/Voltage", 3.3}, {"Dc/0/3/Voltage", 3.3}, {"Dc/0/4/Voltage", 3.3},
                  {"Dc/0/5/Voltage", 3.3}, {"Dc/0/6/Voltage", 3.3}}
        << Texts{{"Battery voltage", "26.40V"}}
        << QStringList{"Highest cell", "Average cell", "Lowest cell"} << QStringList()
        << QStringList();
    QTest::newRow("battery at the top of its range")
        << 0xA0E0
        << Values{{"Dc/0/Voltage", 13.2},
                  {"Dc/0/0/Voltage", 386 / 100.0},
                  {"Dc/0/1/Voltage", 3.3},
                  {"Dc/0/2/Voltage", 3.3},
                  {"Dc/0/3/Voltage", 3.3}}
        << Texts{{"Highest cell", ">3.85V"}, {"Average cell", "--"}, {"Lowest cell", "3.30V"}}
        << QStringList() << QStringList() << QStringList();
}

void TstInstantReadoutSets::snapshot()
{
    QFETCH(int, productId);
    QFETCH(Values, values);
    QFETCH(Texts, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, alarms);
    QFETCH(QStringList, errors);

    emptyRoot();
    QTemporaryDir dir;
    ProductDb db(ProductDb::Location{dir.path(), QString()});
    DesktopColorScheme colorScheme(false);
    QQmlEngine engine;
    quickpage::prepareEngine(engine, colorScheme);
    engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"), &mProducts);
    const QString uid = QStringLiteral("HQ001");
    db.syncKnownProducts(QStringLiteral("HQ") + uid, static_cast<uint16_t>(productId), QString(),
                         uid, 0);
    db.setProductBroadcastDisplayMode(uid, 1);

    QList<QJsonObject> published;
    InstantReadoutHelper::Timing timing;
    timing.firstRefreshMs = 20;
    timing.changeRefreshMs = 50;
    {
        TestService service(QStringLiteral("dev.ble_01"));
        InstantReadoutHelper cache(
            KxQItems::getRoot(), &db, &engine, timing,
            [&](const QString&, const QJsonObject& record) { published.append(record); },
            []() { return qint64(1'700'000'000); });
        for (const auto& value : values)
            service.item->itemGetOrCreateAndProduce(value.first, value.second);
        service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
        service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                                QStringLiteral("BLE ") + uid);
        QVERIFY(cache.device(uid));
        QTRY_VERIFY(cache.device(uid)->qmlObject);

        const auto matches = [&]() {
            if (published.isEmpty())
                return false;
            QMap<QString, QString> got;
            for (const QJsonValue& d : published.last().value("delegates").toArray())
                got.insert(d.toObject().value("name").toString(),
                           d.toObject().value("data").toString());
            for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
                if (got.value(it.key()) != it.value())
                    return false;
            }
            return readoutTexts(published.last().value("alarms")) == alarms &&
                   readoutTexts(published.last().value("errors")) == errors;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(matches(),
                                  published.isEmpty()
                                      ? "nothing published"
                                      : QJsonDocument(published.last()).toJson().constData(),
                                  3000);
        const QJsonArray delegates = published.last().value("delegates").toArray();
        for (const QJsonValue& d : delegates)
            QVERIFY2(!hidden.contains(d.toObject().value("name").toString()),
                     qPrintable(d.toObject().value("name").toString()));
    }
    emptyRoot();
}

QTEST_MAIN(TstInstantReadoutSets)
#include "tst_instantreadoutsets.moc"
