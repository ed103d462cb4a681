// The installations of the portal account: which are kept, their order, the
// indexes over them, their tags, and the fetch's failures.
#include "PortalTestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>

namespace {

using PortalTest::Controller;
using PortalTest::kWaitMs;
const QString kListPath = QStringLiteral("/v2/users/42/connect-installations");

QStringList idSites(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& r : records)
        ids << r.toObject().value("idSite").toVariant().toString();
    return ids;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestPortalInstallations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gatewaysKeptSortedIndexedAndTagged();
    void sortOrder_data();
    void sortOrder();
    void failures_data();
    void failures();
    void malformedListEmptiesTheList();

private:
    PortalTest::Portal mFixture;
    FakePortal* mPortal = nullptr;
};

void TestPortalInstallations::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalinstallations"));
    const QString error = mFixture.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mPortal = mFixture.server.get();
    mPortal->setReply("GET", "/v2/auth/jwt-from-access-token",
                      FakePortal::json(R"({"token":"J"})"));
}

void TestPortalInstallations::init()
{
    mPortal->clearRequests();
    QSettings().clear();
    QVERIFY(PortalTest::forgetKeychainAccount());
}

// A sign-in fetches the list: only gateways stay, whole, in display order,
// each findable by its portal id; the tags of the list are collected.
void TestPortalInstallations::gatewaysKeptSortedIndexedAndTagged()
{
    mPortal->setReply("GET", kListPath, FakePortal::json(R"({"records": [
        {"idSite": 1, "identifier": "aa01", "type": "c002", "name": "beta", "favorite": 0,
         "tags": [{"tag": "Roof"}, {"tag": "roof"}, {"tag": "Roof", "id": 3}], "extra": [1]},
        {"idSite": 2, "identifier": "so01", "type": "a053", "name": "solar charger"},
        {"idSite": 3, "identifier": "cc01", "type": "C022", "name": "Alpha", "favorite": true,
         "tags": [{"tag": "roof"}]},
        {"idSite": "4", "identifier": "dd01", "type": "0xc001", "name": "alpha two"},
        {"idSite": 6, "identifier": "nu01", "type": null, "name": "null type"},
        {"idSite": 7, "identifier": "no01", "name": "no type"},
        {"idSite": 8, "identifier": "zz01", "type": "c0zz", "name": "not hexadecimal"},
        5
    ]})"));
    Controller controller;
    QSignalSpy changed(&controller, &MqttController::installationsChanged);
    QSignalSpy tagsChanged(&controller, &MqttController::tagsChanged);
    QVERIFY(controller.getTags().isEmpty());
    QVERIFY(PortalTest::signIn(controller, *mPortal));
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);

    const QJsonArray list = controller.property("installations").toJsonArray();
    QCOMPARE(idSites(list), (QStringList{"3", "4", "1"}));
    QCOMPARE(list.at(2).toObject().value("extra").toArray(), QJsonArray{1});
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject record = list.at(i).toObject();
        QCOMPARE(controller.getIdSiteForPortalId(record.value("identifier").toString()),
                 idSites(list).at(i));
    }
    QVERIFY(controller.getIdSiteForPortalId(QStringLiteral("so01")).isEmpty());
    QVERIFY(controller.getIdSiteForPortalId(QString()).isEmpty());

    const QList<FakePortal::Request> fetches = mPortal->requests("GET", kListPath);
    QCOMPARE(fetches.size(), 1);
    QCOMPARE(fetches.at(0).authorization, QByteArray("Token T1"));

    QCOMPARE(controller.getTags(), (QStringList{"Roof", "roof"}));
    QCOMPARE(controller.property("tags").toStringList(), controller.getTags());
    QCOMPARE(sorted(controller.getInstallationTags("1")), (QStringList{"Roof", "roof"}));
    QCOMPARE(controller.getInstallationTags("3"), QStringList{"roof"});
    QVERIFY(controller.getInstallationTags("4").isEmpty());
    QVERIFY(controller.getInstallationTags("2").isEmpty());
    // Once per list, not once per installation.
    QCOMPARE(tagsChanged.size(), 1);

    // The same list again is announced again, and adds no tag twice.
    controller.retryDiscoverOrlinDevices();
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, kWaitMs);
    QCOMPARE(controller.getTags(), (QStringList{"Roof", "roof"}));
}

void TestPortalInstallations::sortOrder_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("favourites first, then names without regard to case")
        << QByteArray(R"([{"idSite": 1, "name": "Beta"}, {"idSite": 2, "name": "alpha"},
                          {"idSite": 3, "name": "zulu", "favorite": 1},
                          {"idSite": 4, "name": "Echo", "favorite": true}])")
        << QStringList{"4", "3", "2", "1"};
    QTest::newRow("no favourite mark sorts with the rest")
        << QByteArray(R"([{"idSite": 1, "name": "b", "favorite": 0}, {"idSite": 2, "name": "a"},
                          {"idSite": 3, "name": "c", "favorite": 2}])")
        << QStringList{"3", "2", "1"};
}

void TestPortalInstallations::sortOrder()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, order);
    Controller controller;
    QCOMPARE(idSites(controller.sortRecords(QJsonDocument::fromJson(records).array())), order);
}

void TestPortalInstallations::failures_data()
{
    QTest::addColumn<QList<FakePortal::Reply>>("replies");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("installations");
    const FakePortal::Reply failed = FakePortal::json("{}", 500);
    const FakePortal::Reply lost = FakePortal::json("{}", 401);
    const FakePortal::Reply good =
        FakePortal::json(R"({"records": [{"idSite": 1, "type": "c002", "name": "x"}]})");
    QTest::newRow("first failure asked again, silently")
        << QList<FakePortal::Reply>{failed, good} << 2 << QString() << 1;
    QTest::newRow("second failure reported")
        << QList<FakePortal::Reply>{failed, failed} << 2 << "#R401" << 0;
    QTest::newRow("lost sign-in reported after the retry")
        << QList<FakePortal::Reply>{lost, lost} << 2 << "#R204" << 0;
}

void TestPortalInstallations::failures()
{
    QFETCH(QList<FakePortal::Reply>, replies);
    QFETCH(int, requests);
    QFETCH(QString, error);
    QFETCH(int, installations);
    mPortal->setReplies("GET", kListPath, replies);
    Controller controller;
    QSignalSpy errors(&controller, &MqttController::qpnError);
    QSignalSpy changed(&controller, &MqttController::installationsChanged);
    QVERIFY(PortalTest::signIn(controller, *mPortal));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size() + changed.size(), 1, kWaitMs);
    QCOMPARE(mPortal->requests("GET", kListPath).size(), requests);
    QCOMPARE(errors.isEmpty() ? QString() : errors.at(0).at(0).toString(), error);
    QCOMPARE(controller.property("installations").toJsonArray().size(), installations);
    QVERIFY(!controller.waitingForNetwork());
}

// A body that is no list empties the list, and says so.
void TestPortalInstallations::malformedListEmptiesTheList()
{
    Controller controller;
    controller.takeInstallations(R"({"records": [{"idSite": 1, "type": "c002"}]})");
    QCOMPARE(controller.property("installations").toJsonArray().size(), 1);
    QSignalSpy changed(&controller, &MqttController::installationsChanged);
    controller.takeInstallations(R"({"records": [{"idSite": 1,)");
    QCOMPARE(changed.size(), 1);
    QVERIFY(controller.property("installations").toJsonArray().isEmpty());
    QVERIFY(controller.getIdSiteForPortalId(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPortalInstallations)
#include "tst_portalinstallations.moc"
