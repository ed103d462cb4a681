// Operations a page starts on a device behind a gateway by the uid of the
// device's service: the portal controller finds the child's session and
// hands the operation on, and the session's reports come back as the
// controller's properties. A session that is gone, a child it lost and a
// cleared registry leave nothing to call. Against a real mosquitto and the
// gateway simulator.
#include "tests/gateway/MirrorSession.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStandardPaths>

#include <memory>

namespace {

using PortalTest::kWaitMs;
// Four discovery attempts of 5 s each, with room for a slow machine.
constexpr int kDiscoveryMs = 40000;
const QString kGateway = QStringLiteral("c0619ab1d2e3");

// Lowercase hex, the form of the keys under which the simulator files what was uploaded to it.
QByteArray md5(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
}

} // namespace

// The broker, the portal and the folder for files last for the whole run. Each case gets a new
// simulator, controller and session from init(), which also waits until the child is found and
// stores its uid in mUid; the cases then work through the controller with that uid alone. What
// reached the gateway is read back from the simulator.
class TestGatewayChildOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firmwareUpdateReachesTheProperties();
    void configurationWriteSendsTheChosenFile();
    void fullPublishByPrefix_data();
    void fullPublishByPrefix();
    void nothingLeftToCall_data();
    void nothingLeftToCall();
    void qmlSeesTheOperations();

private:
    QString writeFile(const QString& name, const QByteArray& content);
    // Requests the simulator received since the case began, the session's
    // own keep-alive aside.
    qsizetype requestCount() const
    {
        qsizetype n = mSim->rpcRequests().size();
        // Keep-alives come from a timer in the session and could turn up during any case, so
        // counting them would make the checks for zero requests fail at random.
        for (const GatewaySim::Request& r : mSim->dataRequests())
            n += r.topic.endsWith(QLatin1String("/keepalive")) ? 0 : 1;
        return n;
    }

    MosquittoBroker mBroker;
    PortalTest::Portal mPortal;
    QTemporaryDir mFiles;
    std::unique_ptr<GatewaySim> mSim;
    std::unique_ptr<PortalTest::Controller> mController;
    std::unique_ptr<MirrorSession> mSession;
    QString mUid;
};

void TestGatewayChildOps::initTestCase()
{
    QVERIFY(privatefolders::use());
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_gatewaychildops"));
    QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = mPortal.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(mFiles.isValid());
}

void TestGatewayChildOps::init()
{
    // The values are set before the session is made, so that its discovery finds a settings
    // service with a product id from the start.
    mSim = GatewaySim::connected(kGateway, mBroker.tcpPort(), kWaitMs);
    QVERIFY(mSim);
    mSim->setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
    mSim->setValue(QStringLiteral("settings/0/ProductId"), 0xA3A0);
    mSim->setScript(QStringLiteral("file-upload-single"), mSim->acceptUpload());

    mController =
        std::make_unique<PortalTest::Controller>(MqttController::AccountRestore::WhenAsked);
    mSession = std::make_unique<MirrorSession>(kGateway, mBroker.tcpPort(), mController.get());
    // The uid stays empty until discovery has found the settings service, which is the child these
    // cases operate on.
    QTRY_VERIFY_WITH_TIMEOUT(!mSession->settingsUid().isEmpty(), kDiscoveryMs);
    mUid = mSession->settingsUid();
    // The controller must be able to resolve the uid before a case begins. Otherwise the cases
    // that expect nothing to be sent would pass simply because the child had never been there.
    QVERIFY(mController->childDevice(mUid).device);
    // Discovery has sent requests of its own; without this, requestCount() would not start from
    // zero.
    mSim->clearRequests();
    mSim->setScript(QStringLiteral("file-upload-single"), mSim->acceptUpload());
}

void TestGatewayChildOps::cleanup()
{
    // The session holds a plain pointer to the controller, so it goes first. The simulator goes
    // last, after its users.
    mSession.reset();
    mController.reset();
    mSim.reset();
}

// Gives back the full path, or a null string when the file could not be opened or was not written
// whole. The files go away with mFiles at the end of the run.
QString TestGatewayChildOps::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = mFiles.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestGatewayChildOps::firmwareUpdateReachesTheProperties()
{
    // Two replies to one command: number 0 is a progress report, number 1 is marked final and ends
    // the update with exit code 7.
    mSim->setScript(QStringLiteral("device-update"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{
            GatewaySim::reply(id, 0, false,
                              R"({"status":"working","output":"<progress level=\"42.5\"/>"})"),
            GatewaySim::reply(id, 1, true, R"({"status":"error","exitcode":7})")};
    });
    const QByteArray image(4096, '\x5a');
    const QUrl file = QUrl::fromLocalFile(writeFile(QStringLiteral("image.dup"), image));

    // Names that are not the child's exact uid reach nobody.
    for (const QString& other : {mUid.toUpper(), mUid + QLatin1Char('/'), QString()})
        mController->updateDevice(other, file);
    // Nothing is expected, so there is no signal to wait for. The pause gives a request sent by
    // mistake time to reach the simulator before the count is taken.
    QTest::qWait(100);
    QCOMPARE(requestCount(), 0);
    QVERIFY(!mController->updateBusy());

    // The page sees the progress the gateway reports and the end of the update.
    mController->setDeviceUpdateResult(QVariant(0));
    // The values are collected as they change, because the property itself shows only the last one
    // by the time the update is over.
    QList<float> seen;
    connect(mController.get(), &MqttController::deviceUpdateProgressChanged, this,
            [&] { seen.append(mController->deviceUpdateProgress()); });
    QSignalSpy failed(mController.get(), &MqttController::mqttUpdateError);
    QSignalSpy busy(mController.get(), &MqttController::updateBusyStatusChanged);
    mController->updateDevice(mUid, file);
    // Busy is set within the call itself, before any reply can arrive, so a page can lock its
    // buttons at once.
    QVERIFY(mController->updateBusy());
    // The result 0 set above must be gone as soon as a new update starts, or a page would show the
    // old outcome for the running one.
    QVERIFY(!mController->property("deviceUpdateResult").isValid());
    QVERIFY(failed.wait(kWaitMs));
    QVERIFY(!mController->updateBusy());
    // The gateway's exit code becomes the result. Progress takes 42.5 from the level attribute in
    // the reported output and still ends at 100, although the update failed: 100 means over, not
    // successful.
    QCOMPARE(mController->property("deviceUpdateResult"), QVariant(7));
    QVERIFY(seen.contains(42.5f));
    QCOMPARE(seen.last(), 100.0f);
    QCOMPARE(mSim->receivedFiles().value(QString::fromLatin1(md5(image))), image);
}

void TestGatewayChildOps::configurationWriteSendsTheChosenFile()
{
    // The status code 31 is passed on as the state, and the number at the end of "jd2znt-34" as
    // the error 34.
    mSim->setScript(QStringLiteral("kxbusremoteconfig"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{
            GatewaySim::reply(id, 0, false, R"({"status":"working","statuscode":31})"),
            GatewaySim::reply(id, 1, true, R"({"status":"error","errorcode":"jd2znt-34"})")};
    });
    QList<int> states;
    connect(mController.get(), &MqttController::jd2ZntStateChanged, this,
            [&] { states.append(mController->property("jd2ZntState").toInt()); });
    QSignalSpy errors(mController.get(), &MqttController::jd2ZntErrorChanged);

    // A chosen file goes as it is named, "#" and "%" runs included.
    const QByteArray chosen = "chosen configuration";
    // The name would suffer if it were handled as URL text: "#2 100..." would be cut off as a
    // fragment and "%41" would turn into "A". The upload arriving under the right checksum shows
    // that the file was found by its real name.
    const QString chosenPath = writeFile(QStringLiteral("site #2 100%41.zido"), chosen);
    mController->writeKxBusConfig(mUid, QUrl::fromLocalFile(chosenPath));
    QTRY_VERIFY_WITH_TIMEOUT(mController->property("jd2ZntError").toInt() == 34, kWaitMs);
    QCOMPARE(mSim->receivedFiles().value(QString::fromLatin1(md5(chosen))), chosen);
    // The state may have moved on by the time the error arrives, so 31 is looked for among the
    // states seen on the way.
    QVERIFY(states.contains(31));

    // Without a file, the last one read is sent back.
    const QByteArray read = "read before";
    const QString readPath = writeFile(QStringLiteral("read #1.zido"), read);
    QSignalSpy readDone(mController.get(), &MqttController::jd2ZntConfigReadCompleted);
    // Called directly in place of a real read from the gateway. It makes this path the last one
    // read and signals at once, hence no wait before the count.
    mController->kxbusConfigReadCompleted(readPath);
    QCOMPARE(readDone.size(), 1);
    // The error is still 34 from the first write, so its value alone would end the wait too early;
    // a further change signal has to come as well.
    const qsizetype errorsBefore = errors.size();
    // Called by name with the uid alone, which goes through the meta-object as a call from QML
    // does.
    QMetaObject::invokeMethod(mController.get(), "writeKxBusConfig", Q_ARG(QString, mUid));
    QTRY_VERIFY_WITH_TIMEOUT(errors.size() > errorsBefore &&
                                 mController->property("jd2ZntError").toInt() == 34,
                             kWaitMs);
    QCOMPARE(mSim->receivedFiles().value(QString::fromLatin1(md5(read))), read);
}

void TestGatewayChildOps::fullPublishByPrefix_data()
{
    // "%1" stands for the child's uid.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("asked");
    QTest::newRow("the service itself") << "%1" << true;
    QTest::newRow("an item below it") << "%1/Settings/System/AccessLevel" << true;
    // The text begins with the uid but goes on without a slash, so it names a different service
    // and must not match.
    QTest::newRow("a longer name") << "%1X/Settings" << false;
    QTest::newRow("another service") << "ttyUSB0" << false;
}

void TestGatewayChildOps::fullPublishByPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(bool, asked);
    prefix.replace(QLatin1String("%1"), mUid);
    // Even when the prefix names one item, the read expected is that of the whole service, with
    // the closing slash: R/c0619ab1d2e3/settings/0/.
    const QString topic = QStringLiteral("R/%1/settings/0/").arg(kGateway);
    QSignalSpy requests(mSim.get(), &GatewaySim::dataRequestReceived);
    mController->fullPublishRequest(prefix);
    // A read of the whole service, or nothing; the probe's own read comes
    // after either, on the same connection.
    mSession->mirror->mqttDbusRead(QStringLiteral("R/%1/probe").arg(kGateway), QString());
    QTRY_VERIFY_WITH_TIMEOUT(
        !requests.isEmpty() && requests.last().first().toString().endsWith(QLatin1String("/probe")),
        kWaitMs);
    bool sawService = false;
    // Keep-alives can lie between the requests, so the topic is searched for instead of being
    // expected at a fixed place.
    for (const QList<QVariant>& r : std::as_const(requests))
        sawService |= r.first().toString() == topic;
    QCOMPARE(sawService, asked);
}

void TestGatewayChildOps::nothingLeftToCall_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("session destroyed") << "session";
    QTest::newRow("child lost by a living session") << "child";
    QTest::newRow("registry cleared by a rescan") << "rescan";
    QTest::newRow("signed out") << "signout";
}

// Takes the child away in one of four ways, then calls the operations with the uid a page might
// still hold. Each call must return without touching a dead session, without going busy and
// without sending a request.
void TestGatewayChildOps::nothingLeftToCall()
{
    QFETCH(QString, what);
    if (what == QLatin1String("session")) {
        mSession.reset();
    } else if (what == QLatin1String("child")) {
        // The session itself lives on here; only its children are gone, so the lookup must not
        // stop at finding the session.
        mSession->mirror->removeChildren();
    } else if (what == QLatin1String("rescan")) {
        mController->clearDiscoveredDevices();
    } else {
        QVERIFY(PortalTest::signIn(*mController, *mPortal.server));
        // Signing in leaves the child in place, so its absence further down is the work of the
        // sign-out.
        QVERIFY(mController->childDevice(mUid).device);
        QSignalSpy out(mController.get(), &MqttController::qpnSignOutSuccess);
        mController->qpnSignOut();
        QVERIFY(out.wait(kWaitMs));
    }
    QVERIFY(!mController->childDevice(mUid).device);
    const QUrl file = QUrl::fromLocalFile(writeFile(QStringLiteral("x.dup"), "x"));
    mController->updateDevice(mUid, file);
    mController->updateDeviceBuiltInFirmware(mUid);
    mController->readKxBusConfig(mUid);
    mController->writeKxBusConfig(mUid, file);
    mController->updateKxBusWithConfigMigration(mUid, file);
    mController->fullPublishRequest(mUid);
    QVERIFY(!mController->updateBusy());
    QTest::qWait(100);
    QCOMPARE(requestCount(), 0);
}

void TestGatewayChildOps::qmlSeesTheOperations()
{
    // QML finds methods and properties through the meta-object, so one that is missing there would
    // still compile for C++ callers and fail only on the page. The signatures must be written in
    // normalized form; the shorter ones stand for calls that leave out the file.
    const QMetaObject* meta = mController->metaObject();
    for (const char* method :
         {"updateDevice(QString,QUrl)", "updateDeviceBuiltInFirmware(QString)",
          "updateKxBusWithConfigMigration(QString,QUrl)", "readKxBusConfig(QString,QUrl)",
          "readKxBusConfig(QString)", "writeKxBusConfig(QString,QUrl)", "writeKxBusConfig(QString)",
          "fullPublishRequest(QString)", "requestGuiHash(QString)", "getJd2ZntStateString(int)",
          "getJd2ZntErrorString(int)", "setDeviceUpdateResult(QVariant)"})
        QVERIFY2(meta->indexOfMethod(method) >= 0, method);
    for (const char* property : {"isBusy", "updateBusy", "deviceUpdateProgress",
                                 "deviceUpdateResult", "jd2ZntState", "jd2ZntError"})
        QVERIFY2(meta->indexOfProperty(property) >= 0, property);
}

QTEST_GUILESS_MAIN(TestGatewayChildOps)
#include "tst_gatewaychildops.moc"
