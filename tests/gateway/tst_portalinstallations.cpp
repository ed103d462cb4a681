// The installations of the portal account: which are kept, their order, the
// indexes over them, their tags, and the fetch's failures.
#include "tests/gateway/PortalTestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtGui/QImage>

namespace {

using PortalTest::Controller;
using PortalTest::kWaitMs;
// 42 is the user that PortalTest::signIn() signs in, and the controller fetches this list after
// the sign-in.
const QString kListPath = QStringLiteral("/v2/users/42/connect-installations");

// Goes through QVariant because the portal's id may be a number or a text: 1 and "4" both come out
// as text. A record that is no object would give an empty text instead of being left out.
QStringList idSites(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& r : records)
        ids << r.toObject().value("idSite").toVariant().toString();
    return ids;
}

// For lists whose order is not part of what is being tested. The argument is a copy, so the
// caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Some functions sign in and let the controller fetch its list; others hand a list straight to
// takeInstallations() and need no account. They share the fake portal and the stored state, which
// init() empties before each function and data row.
class TestPortalInstallations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void gatewaysKeptSortedIndexedAndTagged();
    void sortOrder_data();
    void sortOrder();
    void failures_data();
    void failures();
    void malformedListEmptiesTheList();
    void favourite_data();
    void favourite();
    void createInstallation_data();
    void createInstallation();
    void pictures();
    void yearlySummary_data();
    void yearlySummary();
    void guiHash_data();
    void guiHash();
    void busToolTexts();

private:
    PortalTest::Portal mFixture;
    // Points into mFixture, which owns the server, and is set once by initTestCase().
    FakePortal* mPortal = nullptr;
};

void TestPortalInstallations::initTestCase()
{
    // The application name differs from that of the account test, so the two programs keep
    // separate settings and can clear them without disturbing each other.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalinstallations"));
    const QString error = mFixture.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mPortal = mFixture.server.get();
    // Set once for the whole run, since each sign-in asks for a JWT. It stays in force because
    // clearRequests() drops the records of requests, not the replies.
    mPortal->setReply("GET", "/v2/auth/jwt-from-access-token",
                      FakePortal::json(R"({"token":"J"})"));
}

void TestPortalInstallations::cleanupTestCase()
{
    QVERIFY(TestNetworkThreads::waitForEnd());
}

void TestPortalInstallations::init()
{
    mPortal->clearRequests();
    // A dismissed yearly summary is remembered in the settings, so one left over could hide the
    // year from a later row.
    QSettings().clear();
    QVERIFY(PortalTest::forgetKeychainAccount());
}

// A sign-in fetches the list: only gateways stay, whole, in display order,
// each findable by its portal id; the tags of the list are collected.
void TestPortalInstallations::gatewaysKeptSortedIndexedAndTagged()
{
    // The type is read as a hexadecimal text, in either case and with or without "0x", so c002,
    // C022 and 0xc001 stay. The others are dropped: a053 is another kind of device, two records
    // have no usable type, c0zz does not parse, and the 5 is no object. Of the three that stay, 3
    // is the favourite, then "alpha two" (4) comes before "beta" (1).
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
    // A field the program does not know is still there, so records are kept as received and not
    // rebuilt from known fields.
    QCOMPARE(list.at(2).toObject().value("extra").toArray(), QJsonArray{1});
    // Checks the index against the sorted list. An index filled before sorting, and holding
    // positions, would point to the wrong record here.
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject record = list.at(i).toObject();
        QCOMPARE(controller.getIdSiteForPortalId(record.value("identifier").toString()),
                 idSites(list).at(i));
    }
    // A dropped record must not be findable either, and an empty portal id matches nothing.
    QVERIFY(controller.getIdSiteForPortalId(QStringLiteral("so01")).isEmpty());
    QVERIFY(controller.getIdSiteForPortalId(QString()).isEmpty());

    const QList<FakePortal::Request> fetches = mPortal->requests("GET", kListPath);
    // One sign-in leads to one fetch.
    QCOMPARE(fetches.size(), 1);
    QCOMPARE(fetches.at(0).authorization, QByteArray("Token T1"));

    // "Roof" stands twice in record 1, and "roof" is in records 1 and 3. Repeats fall together,
    // but tags that differ in case stay apart, which leaves two.
    QCOMPARE(controller.getTags(), (QStringList{"Roof", "roof"}));
    QCOMPARE(controller.property("tags").toStringList(), controller.getTags());
    QCOMPARE(sorted(controller.getInstallationTags("1")), (QStringList{"Roof", "roof"}));
    QCOMPARE(controller.getInstallationTags("3"), QStringList{"roof"});
    QVERIFY(controller.getInstallationTags("4").isEmpty());
    // Installation 2 was dropped, and an unknown id gives an empty list.
    QVERIFY(controller.getInstallationTags("2").isEmpty());
    // Once per list, not once per installation.
    QCOMPARE(tagsChanged.size(), 1);

    // The same list again is announced again, and adds no tag twice.
    controller.retryDiscoverOrlinDevices();
    // The second signal shows that an unchanged list is announced as well, so a view can tell that
    // its refresh has ended.
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, kWaitMs);
    QCOMPARE(controller.getTags(), (QStringList{"Roof", "roof"}));
}

void TestPortalInstallations::sortOrder_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("order");
    // Echo (4) and zulu (3) are the favourites and sort by name among themselves, with 1 and true
    // counting alike. Then come alpha (2) and Beta (1); a comparison by character code would put
    // "Beta" first, since capitals precede small letters.
    QTest::newRow("favourites first, then names without regard to case")
        << QByteArray(R"([{"idSite": 1, "name": "Beta"}, {"idSite": 2, "name": "alpha"},
                          {"idSite": 3, "name": "zulu", "favorite": 1},
                          {"idSite": 4, "name": "Echo", "favorite": true}])")
        << QStringList{"4", "3", "2", "1"};
    // A mark of 2 also counts as a favourite, so 3 leads. A mark of 0 and a missing one are equal,
    // so the names decide: "a" (2) before "b" (1).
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
    // The sorting is called directly, so neither a sign-in nor the portal takes part.
    QCOMPARE(idSites(controller.sortRecords(QJsonDocument::fromJson(records).array())), order);
}

void TestPortalInstallations::failures_data()
{
    // The replies are served one per request, in this order, so a row can let the first fetch fail
    // and the second succeed.
    QTest::addColumn<QList<FakePortal::Reply>>("replies");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("installations");
    const FakePortal::Reply failed = FakePortal::json("{}", 500);
    const FakePortal::Reply lost = FakePortal::json("{}", 401);
    const FakePortal::Reply good =
        FakePortal::json(R"({"records": [{"idSite": 1, "type": "c002", "name": "x"}]})");
    // Two requests but no error: the user hears nothing of a failure that the retry made good.
    QTest::newRow("first failure asked again, silently")
        << QList<FakePortal::Reply>{failed, good} << 2 << QString() << 1;
    // The "401" is Qt's number for an internal server error, HTTP 500. An HTTP status of 401 shows
    // as "#R204", as in the next row.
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
    // Waits for whichever signal comes first. As the sum has to be one, an error and a new list
    // together would not pass.
    QTRY_COMPARE_WITH_TIMEOUT(errors.size() + changed.size(), 1, kWaitMs);
    // Read only after the outcome, when the retry has been made.
    QCOMPARE(mPortal->requests("GET", kListPath).size(), requests);
    QCOMPARE(errors.isEmpty() ? QString() : errors.at(0).at(0).toString(), error);
    QCOMPARE(controller.property("installations").toJsonArray().size(), installations);
    // After a failure as after a success, the controller must not be left waiting.
    QVERIFY(!controller.waitingForNetwork());
}

// A body that is no list empties the list, and says so.
void TestPortalInstallations::malformedListEmptiesTheList()
{
    Controller controller;
    // Starts from one installation, so that the emptying below has something to remove.
    controller.takeInstallations(R"({"records": [{"idSite": 1, "type": "c002"}]})");
    QCOMPARE(controller.property("installations").toJsonArray().size(), 1);
    // Created after the first list, so it counts the broken one alone.
    QSignalSpy changed(&controller, &MqttController::installationsChanged);
    controller.takeInstallations(R"({"records": [{"idSite": 1,)");
    QCOMPARE(changed.size(), 1);
    QVERIFY(controller.property("installations").toJsonArray().isEmpty());
    // The record above had no identifier; the lookup of an empty id must not return it.
    QVERIFY(controller.getIdSiteForPortalId(QString()).isEmpty());
}

void TestPortalInstallations::favourite_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<FakePortal::Reply>("reply");
    QTest::addColumn<QStringList>("order");
    // The test starts from the order 5, 3, 4: zulu is the one favourite, then alpha and Beta. With
    // 4 marked as well, Beta goes before zulu among the favourites, and alpha follows.
    QTest::newRow("confirmed: moves to the favourites")
        << true << FakePortal::json(R"({"success": true, "idSite": 4, "data": {"favorite": true}})")
        << QStringList{"4", "5", "3"};
    // The request is about 4 but the reply names 5, and it is 5 that loses its mark. That leaves
    // pure name order: alpha, Beta, zulu. The reply's id may be a text, and its success may be 1.
    QTest::newRow("confirmed unmark")
        << false << FakePortal::json(R"({"success": 1, "idSite": "5", "data": {"favorite": 0}})")
        << QStringList{"3", "4", "5"};
    QTest::newRow("refused") << true << FakePortal::json(R"({"success": false, "idSite": 4})")
                             << QStringList{"5", "3", "4"};
    // The body claims success, but the HTTP status decides first.
    QTest::newRow("error status") << true << FakePortal::json(R"({"success": true})", 500)
                                  << QStringList{"5", "3", "4"};
}

// The list changes only once the portal confirmed, and from what it said.
void TestPortalInstallations::favourite()
{
    QFETCH(bool, mark);
    QFETCH(FakePortal::Reply, reply);
    QFETCH(QStringList, order);
    mPortal->setReply("POST", "/v2/installations/4/favorite", reply);
    Controller controller;
    controller.takeInstallations(R"({"records": [
        {"idSite": 3, "type": "c002", "name": "alpha"},
        {"idSite": 4, "type": "c002", "name": "Beta", "favorite": 0},
        {"idSite": 5, "type": "c002", "name": "zulu", "favorite": true}]})");
    // The gateway belongs to installation 5 and is registered under the uid "mqtt_5". The
    // favourite lookup takes that uid and goes through the gateway to the installation.
    PortalTest::Gateway gateway(GatewayFacts{QStringLiteral("5"), {}, {}, {}, {}, true});
    controller.addDiscoveredDevice(QStringLiteral("mqtt_5"), &gateway);
    QVERIFY(controller.isInstallationFavorite(QStringLiteral("mqtt_5")));
    // A uid that nobody registered is simply no favourite.
    QVERIFY(!controller.isInstallationFavorite(QStringLiteral("mqtt_none")));

    QSignalSpy changed(&controller, &MqttController::installationsChanged);
    QSignalSpy confirmed(&controller, &MqttController::isFavoriteChanged);
    controller.setInstalationIsFavorite(QStringLiteral("4"), mark);
    QTRY_COMPARE_WITH_TIMEOUT(mPortal->requests("POST", "/v2/installations/4/favorite").size(), 1,
                              kWaitMs);
    const FakePortal::Request sent = mPortal->requests("POST", "/v2/installations/4/favorite")[0];
    // The mark is sent as the number 1 or 0, not as true or false.
    QCOMPARE(sent.body, mark ? QByteArray(R"({"favorite":1})") : QByteArray(R"({"favorite":0})"));
    // Signed out: the portal refuses an empty token.
    QCOMPARE(sent.authorization, QByteArray("Token"));
    // An order that begins with 5 is the unchanged one, so this picks the two rows in which the
    // portal did not confirm.
    if (order.constFirst() == QLatin1String("5")) {
        // Nothing may come; a slow machine can only make this pass early.
        QVERIFY(!changed.wait(1000));
        QCOMPARE(confirmed.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);
        QCOMPARE(confirmed.size(), 1);
        // The second argument is the new state: true in the row that ends with 4 in front, false
        // in the one that unmarks 5.
        QCOMPARE(confirmed.at(0).at(1).toBool(), order.constFirst() == QLatin1String("4"));
    }
    const QJsonArray list = controller.property("installations").toJsonArray();
    QCOMPARE(idSites(list), order);
    // Installation 5 loses its mark in one row, the one whose order begins with 3.
    QCOMPARE(controller.isInstallationFavorite(QStringLiteral("mqtt_5")),
             order.constFirst() != QLatin1String("3"));
    // The first argument is the installation's id. Its place in the expected order is also its
    // place in the list, since the two were just compared. The mark is stored as a number, 1 or 0,
    // even where the reply said true.
    if (!confirmed.isEmpty())
        QCOMPARE(
            list.at(order.indexOf(confirmed.at(0).at(0).toString())).toObject().value("favorite"),
            QJsonValue(mark ? 1 : 0));
}

void TestPortalInstallations::createInstallation_data()
{
    QTest::addColumn<QString>("portalId");
    QTest::addColumn<FakePortal::Reply>("added");
    // The HTTP status that answers the naming request. 0 means that no such request may be made.
    QTest::addColumn<int>("namingStatus");
    // Compared as a beginning, so a row can leave the rest of a message open.
    QTest::addColumn<QString>("outcome");
    const QString notAdded =
        QStringLiteral("failed The installation could not be added to your account.");
    const QString access =
        QStringLiteral("access This installation already belongs to another account. A request "
                       "for access has been sent to its owner.");
    const FakePortal::Reply ok = FakePortal::json(R"({"success": true, "idSite": 77})");
    QTest::newRow("no portal id: nothing sent")
        << QString() << ok << 0 << "failed This device can't be added to your account.";
    QTest::newRow("added and named") << "c0ffee" << ok << 200 << "succeeded 77";
    // The user asked for a named installation, so a failed naming is reported as a failure
    // although the installation has been added. The text after "failed" is left open.
    QTest::newRow("naming failed is a failure") << "c0ffee" << ok << 500 << "failed";
    // The error code decides here: a request for access is already waiting, which is neither a
    // success nor a plain failure.
    QTest::newRow("access request pending")
        << "c0ffee"
        << FakePortal::json(R"({"success": false, "error_code": "pending_request_exists"})") << 0
        << access;
    // The body is read despite the status 403, and the error code is enough without a "success"
    // field.
    QTest::newRow("owner mailed, with an error status")
        << "c0ffee" << FakePortal::json(R"({"error_code": "admin_mail_sent"})", 403) << 0 << access;
    // For an unknown error code the portal's own text from "errors" is shown instead of the
    // general one.
    QTest::newRow("portal's reason, with an error status")
        << "c0ffee"
        << FakePortal::json(R"({"success": false, "error_code": "x", "errors": ["Not yours"]})",
                            400)
        << 0 << "failed Not yours";
    // Without an id there is nothing to name or to announce, so this counts as not added.
    QTest::newRow("success without an installation id")
        << "c0ffee" << FakePortal::json(R"({"success": true})") << 0 << notAdded;
    // Stricter than the favourite reply, where 1 counts as success: here it has to be the JSON
    // value true.
    QTest::newRow("success not the value true")
        << "c0ffee" << FakePortal::json(R"({"success": 1, "idSite": 77})") << 0 << notAdded;
}

// Exactly one of the three outcomes; naming and the refreshed list follow an
// added installation only.
void TestPortalInstallations::createInstallation()
{
    QFETCH(QString, portalId);
    QFETCH(FakePortal::Reply, added);
    QFETCH(int, namingStatus);
    QFETCH(QString, outcome);
    // The replies for adding, naming and listing are set in every row; the counts below tell which
    // of them were really asked for.
    mPortal->setReply("POST", "/v2/users/42/addsite", added);
    mPortal->setReply("POST", "/v2/installations/77/settings",
                      FakePortal::json("{}", namingStatus));
    mPortal->setReply("GET", kListPath, FakePortal::json(R"({"records": []})"));
    Controller controller;
    QVERIFY(PortalTest::signIn(controller, *mPortal));
    QSignalSpy listed(&controller, &MqttController::installationsChanged);
    // The list that belongs to the sign-in has to arrive first. Otherwise it could be taken for
    // the refresh that follows an added installation.
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, kWaitMs);
    // Drops the records up to here; the replies set above still stand.
    mPortal->clearRequests();

    // All three signals write to one list, so its size shows whether exactly one outcome was
    // reported.
    QStringList outcomes;
    connect(&controller, &MqttController::createInstallationSucceeded, this,
            [&](const QString& id) { outcomes << "succeeded " + id; });
    connect(&controller, &MqttController::createInstallationFailed, this,
            [&](const QString& text) { outcomes << "failed " + text; });
    connect(&controller, &MqttController::createInstallationAccessRequested, this,
            [&](const QString& text) { outcomes << "access " + text; });
    controller.createInstallation(portalId, QStringLiteral("My boat"));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, kWaitMs);
    QVERIFY2(outcomes.constFirst().startsWith(outcome), qPrintable(outcomes.constFirst()));

    const QList<FakePortal::Request> adds = mPortal->requests("POST", "/v2/users/42/addsite");
    // An empty portal id is refused before anything is sent.
    QCOMPARE(adds.size(), portalId.isEmpty() ? 0 : 1);
    if (!adds.isEmpty())
        QCOMPARE(QJsonDocument::fromJson(adds[0].body).object().value("installation_identifier"),
                 QJsonValue(portalId));
    const QList<FakePortal::Request> names =
        mPortal->requests("POST", "/v2/installations/77/settings");
    // Naming is tried once, and only in the rows whose installation was added and has an id.
    QCOMPARE(names.size(), namingStatus ? 1 : 0);
    if (namingStatus) {
        QCOMPARE(QJsonDocument::fromJson(names[0].body).object().value("description"),
                 QJsonValue("My boat"));
        // The installation is in the account, named or not.
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2, kWaitMs);
    }
}

// Pictures come from the image cache per installation; a gateway's picture is
// its installation's, and the registry's reset forgets them.
void TestPortalInstallations::pictures()
{
    // A real picture, encoded in memory as PNG, so that the cache receives something it can
    // decode.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    FakePortal::Reply picture;
    picture.body = png;
    mPortal->setReply("GET", "/img/a.png", picture);
    mPortal->setReply("GET", "/img/b.png", picture);
    // The API base ends in "/v2". Cutting these three characters leaves the server's root, and the
    // pictures lie under "/img" there.
    const QString base = mPortal->apiBase().chopped(3);

    Controller controller;
    QSignalSpy stored(&controller, &MqttController::installationImagesPathsChanged);
    // The second installation has no picture address. It must cause no download, so two stored
    // pictures are expected for three installations.
    controller.takeInstallations(
        QJsonDocument(
            QJsonObject{{"records", QJsonArray{QJsonObject{{"idSite", 1},
                                                           {"type", "c002"},
                                                           {"avatar_url", base + "/img/a.png"}},
                                               QJsonObject{{"idSite", 2}, {"type", "c002"}},
                                               QJsonObject{{"idSite", 3},
                                                           {"type", "c002"},
                                                           {"avatar_url", base + "/img/b.png"}}}}})
            .toJson());
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 2, kWaitMs);
    const QVariantMap paths = controller.property("installationsImagesPaths").toMap();
    // QVariantMap lists its keys in ascending order, so it does not matter which download ended
    // first.
    QCOMPARE(paths.keys(), (QStringList{"1", "3"}));
    for (const QVariant& path : paths) {
        QVERIFY(path.toString().startsWith(QStringLiteral("file:")));
        QVERIFY(path.toString().endsWith(QStringLiteral("_original.png")));
    }
    // This gateway belongs to installation 3, so its uid has to lead to the same picture path as
    // the id "3".
    PortalTest::Gateway gateway(GatewayFacts{QStringLiteral("3"), {}, {}, {}, {}, true});
    controller.addDiscoveredDevice(QStringLiteral("mqtt_3"), &gateway);
    QCOMPARE(controller.getInstallationAvatarPath(QStringLiteral("mqtt_3")), paths.value("3"));
    QVERIFY(controller.getInstallationAvatarPath(QStringLiteral("mqtt_x")).isEmpty());

    // Afterwards both ways of asking give nothing, by installation and by the uid of the gateway.
    controller.clearDiscoveredDevices();
    QVERIFY(controller.getInstallationsImagesPaths().isEmpty());
    QVERIFY(controller.getInstallationAvatarPath(QStringLiteral("mqtt_3")).isEmpty());
}

void TestPortalInstallations::yearlySummary_data()
{
    QTest::addColumn<FakePortal::Reply>("reply");
    // The year that has to be offered, or 0 if the reply must not lead to an offer.
    QTest::addColumn<int>("year");
    QTest::newRow("fleet summary")
        << FakePortal::json(R"({"year": 2025, "audience": "fleet"})") << 2025;
    // The summary may stand at the top of the reply or inside "records"; both forms give the same
    // year.
    QTest::newRow("fleet summary inside records")
        << FakePortal::json(R"({"records": {"year": 2025, "audience": "fleet"}})") << 2025;
    // Any audience but "fleet" is passed over, and so is a summary that names none.
    QTest::newRow("another audience")
        << FakePortal::json(R"({"year": 2025, "audience": "me"})") << 0;
    QTest::newRow("no audience") << FakePortal::json(R"({"year": 2025})") << 0;
    QTest::newRow("error status") << FakePortal::json(R"({"year": 2025, "audience": "fleet"})", 500)
                                  << 0;
    // 202 is a success code and the body looks complete, yet the year is not taken: anything but a
    // finished answer counts as none.
    QTest::newRow("still being prepared")
        << FakePortal::json(R"({"year": 2025, "audience": "fleet"})", 202) << 0;
}

// Asked for once after the first list of a sign-in; the user's close and
// undo move the year between the two properties and are kept per year.
void TestPortalInstallations::yearlySummary()
{
    QFETCH(FakePortal::Reply, reply);
    QFETCH(int, year);
    const QString path = QStringLiteral("/v2/users/42/wrapped");
    mPortal->setReply("GET", path, reply);
    // An empty list is still a list, and it is enough to set off the question for the summary.
    mPortal->setReply("GET", kListPath, FakePortal::json(R"({"records": []})"));
    Controller controller;
    QVERIFY(PortalTest::signIn(controller, *mPortal));
    QTRY_COMPARE_WITH_TIMEOUT(mPortal->requests("GET", path).size(), 1, kWaitMs);
    QCOMPARE(mPortal->requests("GET", path).at(0).authorization, QByteArray("Token T1"));
    QSignalSpy changed(&controller, &MqttController::wrappedYearChanged);
    if (year == 0) {
        // A wait for nothing has to be limited; the property is checked after it as well.
        QVERIFY(!changed.wait(1000));
        QCOMPARE(controller.property("wrappedYear").toInt(), 0);
        return;
    }
    // The reply may already have been handled when the spy was created, so the property is polled
    // here and no signal is counted.
    QTRY_COMPARE_WITH_TIMEOUT(controller.property("wrappedYear").toInt(), year, kWaitMs);
    QCOMPARE(controller.property("wrappedDismissedYear").toInt(), 0);

    // A later list of the same sign-in does not ask again.
    controller.retryDiscoverOrlinDevices();
    QTRY_COMPARE_WITH_TIMEOUT(mPortal->requests("GET", kListPath).size(), 2, kWaitMs);

    // From here the signals are counted from zero: one for the dismissal, a second for the undo, a
    // third for the sign-out.
    changed.clear();
    controller.dismissWrapped();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(controller.property("wrappedYear").toInt(), 0);
    QCOMPARE(controller.property("wrappedDismissedYear").toInt(), year);
    // The dismissal is stored under a key made from the year, so closing one year does not hide
    // the next.
    QVERIFY(QSettings().value(MqttController::wrappedDismissedKey(year)).toBool());
    // No year is on offer any more, so a repeated dismissal changes nothing and sends no signal.
    controller.dismissWrapped();
    QCOMPARE(changed.size(), 1);
    controller.undoDismissWrapped();
    QCOMPARE(changed.size(), 2);
    QCOMPARE(controller.property("wrappedYear").toInt(), year);
    // The undo removes the key altogether, so the year counts as never dismissed.
    QVERIFY(!QSettings().contains(MqttController::wrappedDismissedKey(year)));

    // Signing out clears both at once.
    mPortal->setReply("DELETE", "/v2/users/42/accesstokens/7", FakePortal::json("", 204));
    controller.qpnSignOut();
    // One signal covers the whole sign-out, although it may have two properties to clear.
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 3, kWaitMs);
    QCOMPARE(controller.property("wrappedYear").toInt(), 0);
    // Checked at the very end, when the second list, the dismissal, the undo and the sign-out have
    // all had their chance to ask again.
    QCOMPARE(mPortal->requests("GET", path).size(), 1);
}

void TestPortalInstallations::guiHash_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<FakePortal::Reply>("reply");
    QTest::addColumn<QString>("outcome");
    // The record with another code is skipped, and of the two hashes the first one found, abc1, is
    // taken.
    QTest::newRow("first of two") << "mqtt_3"
                                  << FakePortal::json(
                                         R"({"records": [{"code": "x", "rawValue": "no"},
            {"code": "guiHash", "rawValue": "abc1"}, {"code": "guiHash", "rawValue": "def2"}]})")
                                  << "ready mqtt_3 abc1";
    // A hash without a value is treated like a missing one, so no empty hash is handed on.
    QTest::newRow("empty value") << "mqtt_3"
                                 << FakePortal::json(
                                        R"({"records": [{"code": "guiHash", "rawValue": ""}]})")
                                 << "error guiHash not found in diagnostics";
    // The reply is valid JSON but an array, not an object with "records"; that ends in the same
    // error.
    QTest::newRow("not a list") << "mqtt_3" << FakePortal::json("[1]")
                                << "error guiHash not found in diagnostics";
    QTest::newRow("error status") << "mqtt_3" << FakePortal::json("{}", 404) << "error";
    // This uid belongs to no registered gateway, so there is no installation id from which to
    // build the request.
    QTest::newRow("no installation behind the uid")
        << "mqtt_none" << FakePortal::json("{}") << "error no installation id for connection";
}

void TestPortalInstallations::guiHash()
{
    QFETCH(QString, connection);
    QFETCH(FakePortal::Reply, reply);
    QFETCH(QString, outcome);
    // The 3 in the path comes from the gateway registered below: requestGuiHash() is given a
    // connection uid and has to translate it.
    mPortal->setReply("GET", "/v2/installations/3/diagnostics", reply);
    Controller controller;
    PortalTest::Gateway gateway(GatewayFacts{QStringLiteral("3"), {}, {}, {}, {}, true});
    controller.addDiscoveredDevice(QStringLiteral("mqtt_3"), &gateway);
    // Both signals write to this list, so one entry means that either the hash or an error was
    // reported, not both.
    QStringList outcomes;
    connect(&controller, &MqttController::guiHashReady, this,
            [&](const QString& c, const QString& hash) { outcomes << "ready " + c + " " + hash; });
    connect(&controller, &MqttController::guiHashError, this,
            [&](const QString& text) { outcomes << "error " + text; });
    controller.requestGuiHash(connection);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, kWaitMs);
    QVERIFY2(outcomes.constFirst().startsWith(outcome), qPrintable(outcomes.constFirst()));
}

void TestPortalInstallations::busToolTexts()
{
    QCOMPARE(MqttController::getJd2ZntStateString(301), QStringLiteral("Downloading settings"));
    // A state without a text gives an empty string, while the error lookup below answers an
    // unlisted number with "Unknown error".
    QVERIFY(MqttController::getJd2ZntStateString(0).isEmpty());
    QCOMPARE(MqttController::getJd2ZntErrorString(0), QStringLiteral("No error"));
    QCOMPARE(MqttController::getJd2ZntErrorString(1), QStringLiteral("Unknown error"));

    Controller controller;
    QSignalSpy read(&controller, &MqttController::jd2ZntConfigReadCompleted);
    // The completed read is announced and its path remembered; the completed write forgets the
    // path, so that a file already written back is no longer offered as the last one read.
    controller.kxbusConfigReadCompleted(QStringLiteral("/tmp/read.rvsc"));
    QCOMPARE(read.size(), 1);
    QCOMPARE(controller.lastReadConfigFile(), QStringLiteral("/tmp/read.rvsc"));
    controller.kxbusConfigWriteCompleted();
    QVERIFY(controller.lastReadConfigFile().isEmpty());
}

// QImage works without a QGuiApplication, so the picture test does not need a GUI platform.
QTEST_GUILESS_MAIN(TestPortalInstallations)
#include "tst_portalinstallations.moc"
