// The charging station's item sets over the item service with the shipped
// dictionary and a station double on the transport seam, which answers the
// registers of its profile and refuses the rest: the reduced set, and the
// device page that chooses it, never ask for what old firmware lacks, a
// pairing with the gateway's password logs "****" in the event log and the
// password nowhere, and the reduced set's probe of the station's web service
// believes only a station's reply.
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/registers/service/ServiceTestKit.h"
#include "tests/ui/evcs/EvcsStationDouble.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QtTest>

#include <map>
#include <memory>

// Runs QML item sets and pages against a simulated charging station in one process and judges them
// by the traffic they cause. A test first calls addStation(), which builds transport, station and
// item service, and then creates a QML object bound to the device's prefix. answerReads() turns
// the event loop until the reads die down, and the checks look at QML properties, the transport's
// request log, the station's write log and the program's logs. The engine, the dictionary and the
// log handler are shared by the whole run. QML objects must be gone before cleanup() takes the
// service and the item tree from under them.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

using KxIf::CtrlMessage;
using namespace servicetest;
using evcstest::EvcsStationDouble;
using evcstest::StationProfile;

namespace {

// These ids address the station in the control messages, in the register notifications and in the
// double, which ignores requests for another device id.
constexpr quint8 Itf = 4;
constexpr quint16 Dev = 1;
// Must stay well above the double's own delays, 1000 ms to apply Wi-Fi settings and 300 ms for a
// scan, or the waits below give up too early.
constexpr int AnswerTimeoutMs = 4000;
constexpr quint16 PortStatus = 0xE374;

// A first-generation station with v1.24: no Ethernet port, no scheduler,
// no web credentials, no light ring.
StationProfile stationV1()
{
    // What is missing here matters as much as what is listed: the double refuses a read of a
    // register without an entry. The last element of 0xE3B4 is the address that the set shows as
    // evcsIp, here the local host, so that the probe test can put its own web server there.
    return {
        {0x0102, servicetest::le(0x0124FF, 4)},
        {0xE3B6, QCborValue(QCborArray{0, 0, 0}).toCbor()},
        {0xE3B7, QCborValue(QCborArray{1, 0, 1, 0, 0, 0, QStringLiteral("")}).toCbor()},
        {0xE3B4, QCborValue(QCborArray{1, 0, QString(), QString(), false, QString(), 0,
                                       QStringLiteral("127.0.0.1")})
                     .toCbor()},
    };
}

// Searches the descendants of root, not root itself, and returns null if none has that object
// name. The warning then tells which name was missing, which a failed check on the pointer would
// not.
QObject* child(QObject* root, const char* name)
{
    QObject* o = root->findChild<QObject*>(QLatin1String(name));
    if (!o)
        qWarning("no object named %s", name);
    return o;
}

// The reduced set is the one with the web-service probe.
bool hasMethod(const QObject* object, const char* name)
{
    // Starting at methodOffset() leaves out inherited methods, so the name has to be declared by
    // the object's own meta-object.
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == name)
            return true;
    }
    return false;
}

// Global because a Qt message handler is a plain function without a context argument. A test
// clears it before it installs capture().
QStringList gSupportLog;
QtMessageHandler gPrevious = nullptr;

// Records each message and passes it on to the handler that was installed before, so the test
// output stays complete while a test collects lines.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    gSupportLog.append(text);
    if (gPrevious)
        gPrevious(type, context, text);
}

// A web service of one page: /commonDataRead answers `body`.
class StationWebService : public QTcpServer
{
public:
    QByteArray body;
    // Counts the answered requests. The probe test needs it both to see that a probe arrived and
    // to show that a bad address caused none.
    int requests = 0;

    StationWebService()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes all waiting connections, since several can be pending when the signal is
            // handled; the loop ends on the null pointer.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The space after the path belongs to the match: a longer path or one with a
                    // query gets no answer and is not counted. A later chunk of the same request
                    // does not start with GET and is ignored too.
                    if (!socket->readAll().startsWith("GET /commonDataRead "))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Pending bytes are still written before the socket closes; the disconnected
                    // signal then deletes it.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

// The members fall into two groups: the log, the dictionary and the engine live for the whole run,
// while transport, station, service and device are replaced by addStation() and dropped by
// cleanup(). The order of the declarations counts, as members are destroyed in reverse.
class TestEvcsUiE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void reducedSetAsksOnlyForWhatOldFirmwareHas();
    void pageOnOldFirmwareAsksForNothingOfTheFullSet();
    void pairingPasswordStaysOutOfTheLogs();
    void probeBelievesOnlyAStation_data();
    void probeBelievesOnlyAStation();
    void firstUseWalksTheStationThroughItsSteps();
    void firstUseWaitEnds_data();
    void firstUseWaitEnds();
    void wifiApplyBlocksThenSucceeds();

private:
    // Must run before create(), which takes the prefix from mDevice. It leaves the request log and
    // the write log empty, so what a test finds there was caused by what it did afterwards.
    void addStation(const QString& interfaceName, const StationProfile& profile);
    // Answers every read the service sent, from the profile or refused.
    void answerReads();
    // Returns null if the source does not compile or the object cannot be made; the caller owns
    // the result.
    std::unique_ptr<QObject> createSet(const QString& type);
    // A component of the given source with the device's prefix as its
    // `bindPrefix`.
    std::unique_ptr<QObject> create(const QByteArray& qml, const char* fileName);
    // The registers read since addStation(), without repeats. A test that cares how often a
    // register was read has to use the transport's list.
    QSet<quint16> readRegisters() const;
    // The settings root over the full item set, in a window of its own.
    std::unique_ptr<QObject> createSettingsRoot();
    // The device page as the list pushes it, in a window of its own.
    std::unique_ptr<QObject> createDevicePage();
    // A failed check in here returns from press() alone: the test is marked as failed, but the
    // caller runs on.
    static void press(QObject* root, const char* rowName);

    QTemporaryDir mHome;
    DesktopColorScheme mColorScheme{false};
    std::unique_ptr<LogHandler> mLog;
    KxregDictionary mDictionary;
    // Declared before mStation, whose destructor still clears the transport's request callback.
    FakeTransport mTransport;
    std::unique_ptr<EvcsStationDouble> mStation;
    std::unique_ptr<KxQItemService> mService;
    // Comes from mService and is valid no longer than it, so cleanup() clears it along with the
    // service.
    KxQItemServiceDevice* mDevice = nullptr;
    std::unique_ptr<QQmlEngine> mEngine;
};

void TestEvcsUiE2e::initTestCase()
{
    QVERIFY(mHome.isValid());
    // Set before the application and the log handler are made, so that files placed under the
    // user's data directory end up in the temporary one.
    qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(QStringLiteral("tst_evcs_ui_e2e"));
    quickpage::registerDevicePageTypes();
    mDictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    mLog = std::make_unique<LogHandler>();
    mEngine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*mEngine, mColorScheme);
    // The context does not take ownership. mLog is declared before mEngine and so outlives it.
    mEngine->rootContext()->setContextProperty(QStringLiteral("LogHandler"), mLog.get());
}

void TestEvcsUiE2e::cleanupTestCase()
{
    // Ends the engine while the log handler and the colour scheme it was given still exist.
    mEngine.reset();
}

// Qt Test calls this after each test function and data row, and tests that need several stations
// call it in between. By then the QML object has to be destroyed: at the end of a test its
// unique_ptr does that, in mid-test it takes a set.reset() first. A second call finds nothing left
// to reset.
void TestEvcsUiE2e::cleanup()
{
    // The service goes before the station. No event runs between the two lines, so the station's
    // timers cannot use its pointer to the deleted service.
    mService.reset();
    mStation.reset();
    mDevice = nullptr;
    clearTree();
}

void TestEvcsUiE2e::addStation(const QString& interfaceName, const StationProfile& profile)
{
    // Has to come before the new station is made. With a plain assignment the new double would
    // install its request callback first, and the old one's destructor would then clear it,
    // leaving the new station deaf.
    mStation.reset();
    mTransport = FakeTransport();
    // The item sets tell the kind of connection by this name: with "mqtt_local" the pairing test
    // expects isMqttConnection to be true.
    mTransport.name = interfaceName;
    mStation = std::make_unique<EvcsStationDouble>(mTransport, Itf, Dev);
    mStation->profile = profile;
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary,
                                                KxQItemService::Updaters());
    mService->setPublisher(&mTransport);
    // The interface is announced under device id 0 before the device that sits on it.
    mService->notify(ctrl(Itf, 0, CtrlMessage::Added));
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Added));
    onePass();
    // Product id and serial number are fed in by hand, because the double serves nothing until it
    // is attached and its profiles do not hold these two registers.
    notifyRegister(*mService, Itf, Dev, 0x0100, productIdPayload(0xC025));
    notifyRegister(*mService, Itf, Dev, 0x010A, QByteArray("HQ0000TEST1"));
    mDevice = mService->device(Itf, Dev);
    QVERIFY(mDevice && mDevice->serviceItem());
    // Forgets the reads the service made while starting up; attach() does the same for the
    // double's queue. From here on the request log shows what the QML side asks for.
    mTransport.requests.clear();
    mStation->attach(mService.get());
}

// Repeats until a round adds no request. If the log grows from 0 to 12 to 15 and stays there, the
// third round sees 15 before and after and the loop ends. Starting from -1 makes the first round
// run even with an empty log, and the limit of 40 ends the loop for something that keeps polling.
void TestEvcsUiE2e::answerReads()
{
    int seen = -1;
    for (int round = 0; round < 40 && seen != mTransport.requests.size(); ++round) {
        seen = mTransport.requests.size();
        // Several passes per round, because the double answers from a zero timer and an answer may
        // in turn cause new reads. Measuring growth too soon would end the loop early.
        for (int pass = 0; pass < 3; ++pass)
            onePass();
    }
}

// Sets connected in the source itself, so the set behaves as on a connected device without a
// Connected message from the service.
std::unique_ptr<QObject> TestEvcsUiE2e::createSet(const QString& type)
{
    return create("import QtQml\nimport qml\n" + type.toUtf8() + " { connected: true }\n",
                  "evcs_e2e.qml");
}

std::unique_ptr<QObject> TestEvcsUiE2e::create(const QByteArray& qml, const char* fileName)
{
    QQmlComponent component(mEngine.get());
    // The URL needs no file behind it. It names the source in error messages and makes relative
    // names resolve in the directory of the program's QML files.
    component.setData(qml, QUrl(QStringLiteral("qrc:/qml/") + QLatin1String(fileName)));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // The prefix goes in as an initial property, before creation completes, so the object does not
    // start its life without a device to bind to.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("bindPrefix"), mDevice->serviceItem()->id()}}));
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

QSet<quint16> TestEvcsUiE2e::readRegisters() const
{
    const QList<quint16> reads = mTransport.reads(Dev);
    return QSet<quint16>(reads.cbegin(), reads.cend());
}

void TestEvcsUiE2e::reducedSetAsksOnlyForWhatOldFirmwareHas()
{
    addStation(QStringLiteral("ble"), stationV1());
    std::unique_ptr<QObject> set = createSet(QStringLiteral("ZUdiItemsEVCSDeviceV124"));
    QVERIFY(set);
    answerReads();
    const QSet<quint16> reduced = readRegisters();
    // None of these is in the station's profile. The check is on the requests, so even a read that
    // was politely refused counts as a failure.
    for (quint16 reg : {0xE3A3, 0xE392, 0xE394, 0xE374, 0xE3AB, 0xE39D, 0xE35E})
        QVERIFY2(!reduced.contains(reg), qPrintable(QString::number(reg, 16)));
    // Shows that the set did read something; a set that asked for nothing would pass the loop
    // above. 0xE3B3 is not in the profile either, but a refused read is in the log all the same.
    QVERIFY(reduced.contains(0xE3B7));
    QVERIFY(reduced.contains(0xE3B3));
    // The set goes before the service and the items it is bound to.
    set.reset();
    cleanup();

    // The full set, for comparison, asks for all of them.
    addStation(QStringLiteral("ble"), stationV1());
    set = createSet(QStringLiteral("ZUdiItemsEVCSDevice"));
    QVERIFY(set);
    answerReads();
    const QSet<quint16> full = readRegisters();
    for (quint16 reg : {0xE3A3, 0xE392, 0xE394, 0xE374, 0xE3AB, 0xE39D, 0xE35E})
        QVERIFY2(full.contains(reg), qPrintable(QString::number(reg, 16)));
    // Integer division: if the full set read 41 registers, the reduced one may read 19 at most.
    QVERIFY2(reduced.size() < full.size() / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(reduced.size()).arg(full.size())));
}

// The page decides between the sets from the firmware version and the port
// status, which v1.24 refuses: it reads the port status once, and the set it
// makes asks for nothing only the full set has.
void TestEvcsUiE2e::pageOnOldFirmwareAsksForNothingOfTheFullSet()
{
    // Learns what either set reads when it stands alone, index 0 for the reduced and 1 for the
    // full one, so that the page can be measured against it without a list kept by hand.
    QSet<quint16> own[2];
    const char* types[] = {"ZUdiItemsEVCSDeviceV124", "ZUdiItemsEVCSDevice"};
    for (int i = 0; i < 2; ++i) {
        addStation(QStringLiteral("ble"), stationV1());
        std::unique_ptr<QObject> set = createSet(QString::fromLatin1(types[i]));
        QVERIFY(set);
        answerReads();
        own[i] = readRegisters();
        set.reset();
        cleanup();
    }
    // The port status is taken out because the page itself reads it to make its choice. With {A,
    // B, 0xE374} for the full set and {A} for the reduced one, B remains.
    const QSet<quint16> fullOnly = own[1] - own[0] - QSet<quint16>{PortStatus};

    addStation(QStringLiteral("ble"), stationV1());
    std::unique_ptr<QObject> window = createDevicePage();
    QVERIFY(window);
    QObject* page = child(window.get(), "evcsPage");
    QVERIFY(page);
    // The page's source sets no connected value, so the page has to learn it from the device; the
    // message comes when the page already exists.
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Connected));
    // The whole lambda runs again at each poll, so the reads are answered while waiting. Until the
    // page has chosen, items is null; after that the probe method tells the reduced set from the
    // full one.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            answerReads();
            auto* items = page->property("items").value<QObject*>();
            return items && hasMethod(items, "checkHttpConnection");
        }(),
        AnswerTimeoutMs);
    // The chosen set has only just been made; this lets it finish its own reads before they are
    // counted.
    answerReads();

    const QList<quint16> reads = mTransport.reads(Dev);
    // Counted in the list, since a set would hide a second read.
    QCOMPARE(reads.count(PortStatus), 1);
    const QSet<quint16> asked(reads.cbegin(), reads.cend());
    // An empty intersection runs no iteration. Otherwise the first register found ends the test
    // with its four hex digits, such as "read e3a3".
    for (quint16 reg : asked& fullOnly)
        QFAIL(qPrintable(QStringLiteral("read %1").arg(reg, 4, 16, QLatin1Char('0'))));
    // The other direction: the page's set must not ask for less than the reduced set does alone.
    for (quint16 reg : own[0])
        QVERIFY2(asked.contains(reg), qPrintable(QString::number(reg, 16)));
}

void TestEvcsUiE2e::pairingPasswordStaysOutOfTheLogs()
{
    addStation(QStringLiteral("mqtt_local"), stationV1());
    std::unique_ptr<QObject> set = createSet(QStringLiteral("ZUdiItemsEVCSDevice"));
    QVERIFY(set);
    QVERIFY(set->property("isMqttConnection").toBool());
    answerReads();
    QObject* nq = set->property("nqcommunication").value<QObject*>();
    QVERIFY(nq);
    QObject* pairCmd = nq->property("pairCmd").value<QObject*>();
    QVERIFY(pairCmd);

    // Debug output is switched on for the write, because the transport's payloads would show up
    // there. The reads were answered before, so they do not mix with the captured lines.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=true"));
    gSupportLog.clear();
    gPrevious = qInstallMessageHandler(capture);
    const QVariantList command{QStringLiteral("192.0.2.30"), QStringLiteral("0a1b2c"),
                               QStringLiteral("S3cret-xyz")};
    QVERIFY(QMetaObject::invokeMethod(pairCmd, "setValue", Q_ARG(QVariant, QVariant(command))));
    onePass();
    qInstallMessageHandler(gPrevious);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));

    QByteArray sent;
    // Keeps the data of the last pairing write; without one, sent stays empty and the comparison
    // fails. The station must get the real password: hiding it is for the logs alone.
    for (const Request& r : std::as_const(mTransport.requests)) {
        if (r.write && r.registerId == 0xE37F)
            sent = r.data;
    }
    QCOMPARE(sent, QCborValue(QCborArray::fromVariantList(command)).toCbor());

    QFile events(mLog->currentEventLogFile());
    QVERIFY(events.open(QIODevice::ReadOnly));
    const QString eventLog = QString::fromUtf8(events.readAll());
    // The write has to appear in the event log at all, or the absence of the password would prove
    // nothing.
    QVERIFY2(eventLog.contains(QLatin1String("/EVCS/NQ/PairCmd")), qPrintable(eventLog));
    QVERIFY(eventLog.contains(QLatin1String("****")));
    QVERIFY(!eventLog.contains(QLatin1String("S3cret")));
    // A payload dumped as hex would give the password away as well. CBOR stores text as plain
    // UTF-8, so "S3cret" would appear as 533363726574 inside the dump.
    const QString hex = QString::fromLatin1(QByteArray("S3cret").toHex());
    // With no captured line the loop below would pass without checking anything.
    QVERIFY(!gSupportLog.isEmpty());
    for (const QString& line : std::as_const(gSupportLog)) {
        QVERIFY2(!line.contains(QLatin1String("S3cret")), qPrintable(line));
        QVERIFY2(!line.contains(hex, Qt::CaseInsensitive), qPrintable(line));
    }
    QVERIFY(!mLog->getLog().contains(QLatin1String("S3cret")));
}

// The second column is the value expected of httpServiceCanBeReached. The last row answers with
// status 200 too, so a successful reply alone must not count.
void TestEvcsUiE2e::probeBelievesOnlyAStation_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("station") << QByteArray(R"({"pid": "C026", "sn": ""})") << true;
    QTest::newRow("other product, serial") << QByteArray(R"({"pid": "C070", "sn": "HQ1"})") << true;
    QTest::newRow("other product") << QByteArray(R"({"pid": "C070", "sn": ""})") << false;
    QTest::newRow("not json") << QByteArray("<html>") << false;
}

void TestEvcsUiE2e::probeBelievesOnlyAStation()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, reachable);
    StationWebService web;
    web.body = body;
    // Without a port argument the system picks a free one, which the set is told below through
    // httpPort.
    QVERIFY(web.listen(QHostAddress::LocalHost));
    addStation(QStringLiteral("ble"), stationV1());
    std::unique_ptr<QObject> set = createSet(QStringLiteral("ZUdiItemsEVCSDeviceV124"));
    QVERIFY(set);
    // Set before the station's address is answered, so that a probe of that address goes to this
    // server's port.
    set->setProperty("httpPort", int(web.serverPort()));
    answerReads();
    QCOMPARE(set->property("evcsIp").toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(QMetaObject::invokeMethod(set.get(), "checkHttpConnection",
                                      Q_ARG(QVariant, QStringLiteral("127.0.0.1"))));
    QTRY_VERIFY_WITH_TIMEOUT(web.requests > 0, AnswerTimeoutMs);
    if (reachable) {
        QTRY_VERIFY(set->property("httpServiceCanBeReached").toBool());
    } else {
        // The probe starts out unreachable; its answer must not change that.
        QTest::qWait(200);
        QVERIFY(!set->property("httpServiceCanBeReached").toBool());
    }

    // A station text that is not an address is never asked.
    const int asked = web.requests;
    QVERIFY(QMetaObject::invokeMethod(set.get(), "checkHttpConnection",
                                      Q_ARG(QVariant, QStringLiteral("127.0.0.1/x?y"))));
    // That nothing happens cannot be polled for, so the test waits a fixed time for a request that
    // must not come.
    QTest::qWait(100);
    QCOMPARE(web.requests, asked);
    // In the rows that were reachable a moment ago the flag must have gone back to false.
    QVERIFY(!set->property("httpServiceCanBeReached").toBool());
}

namespace {

// A second-generation station before its first use: every step open, the
// five-step setup and new passwords required, already on a Wi-Fi network.
StationProfile stationNew()
{
    // Element 1 is the list of known networks, here one, with name and password as its second and
    // third values. The passwords in this array are looked for in the logs later, and the Wi-Fi
    // test expects the same 13 elements back.
    const QCborArray settings{
        0,
        QCborArray{QCborArray{0, QStringLiteral("Home"), QStringLiteral("home-secret-1"), true}},
        60,
        10,
        1,
        QStringLiteral("192.0.2.20"),
        QStringLiteral("255.255.255.0"),
        QStringLiteral("192.0.2.1"),
        QStringLiteral("192.0.2.53"),
        QStringLiteral("EVCS-HQ0000TEST1"),
        QStringLiteral("ap-secret-1"),
        QStringLiteral("192.168.4.1"),
        QStringLiteral("255.255.255.0")};
    // In 0xEF00 bit 0 says that the setup runs and bits 1 to 5 are its open steps. As the writes
    // arrive the double takes it from 0x3F to 0x2F, 0x0F, 0x0D and 0x09; the last write leaves
    // 0x01, no open step, and so 0.
    return {
        {0x0102, servicetest::le(0x0208FF, 4)},
        {0xEF00, servicetest::le(0x3F, 2)},
        {0xE370, QCborValue(0x22).toCbor()},
        {0xE368, QCborValue(QStringLiteral("Europe / Central Europe Standard Time")).toCbor()},
        {0xE380, QCborValue(QCborArray{QStringLiteral(""), 0}).toCbor()},
        {0xE381, QCborValue(QCborArray{1}).toCbor()},
        {0xE3B3, QCborValue(settings).toCbor()},
        {0xE3B4, QCborValue(QCborArray{0, 0, QStringLiteral("02:00:00:00:00:01"),
                                       QStringLiteral("02:00:00:00:00:02"), true,
                                       QStringLiteral("Home"), -52, QStringLiteral("192.0.2.20")})
                     .toCbor()},
        {0xE3B1, QCborValue(QCborArray{QStringLiteral("idle")}).toCbor()},
        {0xE392,
         QCborValue(QCborArray{QStringLiteral("admin"), QStringLiteral("factory-pw1")}).toCbor()},
        {0xE3BD, QCborValue(32).toCbor()},
    };
}

} // namespace

// Page and item set share the window's bindPrefix, and the page gets the set handed in, as the
// alias also gives it to the test. The window is visible because press() waits for rows to become
// so.
std::unique_ptr<QObject> TestEvcsUiE2e::createSettingsRoot()
{
    return create("import QtQuick\nimport QtQuick.Window\nimport qml\n"
                  "Window {\n  id: w; width: 700; height: 900; visible: true\n"
                  "  property string bindPrefix: \"\"\n"
                  "  property alias items: set\n"
                  "  ZUdiItemsEVCSDevice { id: set; connected: true; bindPrefix: w.bindPrefix }\n"
                  "  PageSettingsEVCS { objectName: \"root\"; anchors.fill: parent;"
                  " bindPrefix: w.bindPrefix; items: set }\n}\n",
                  "evcs_e2e_root.qml");
}

// Unlike the settings root this hands in no item set: the page has to choose and create one
// itself.
std::unique_ptr<QObject> TestEvcsUiE2e::createDevicePage()
{
    return create("import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls\n"
                  "import qml\n"
                  "Window {\n  id: w; width: 700; height: 900; visible: true\n"
                  "  property string bindPrefix: \"\"\n"
                  "  StackView { anchors.fill: parent; initialItem: PageEVCSDevice {"
                  " objectName: \"evcsPage\"; bindPrefix: w.bindPrefix } }\n}\n",
                  "evcs_e2e_page.qml");
}

void TestEvcsUiE2e::press(QObject* root, const char* rowName)
{
    QObject* row = child(root, rowName);
    QVERIFY(row);
    // Its group fades in; a row that turns visible starts afresh.
    QTRY_VERIFY(row->property("visible").toBool());
    // The search starts at the row, as the rows share this name for their buttons.
    QObject* button = row->findChild<QObject*>(QStringLiteral("confirmButton"));
    QVERIFY(button);
    // Emitting the signal directly skips the check a real click passes through, so a disabled
    // button has to be caught here.
    QVERIFY(button->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

void TestEvcsUiE2e::firstUseWalksTheStationThroughItsSteps()
{
    addStation(QStringLiteral("ble"), stationNew());
    std::unique_ptr<QObject> window = createSettingsRoot();
    QVERIFY(window);
    QObject* setup = child(window.get(), "firstUseSetup");
    QVERIFY(setup);
    answerReads();
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showRegionAndCountrySetup").toBool(),
                             AnswerTimeoutMs);
    QVERIFY(!child(window.get(), "menuGroup")->property("show").toBool());
    // Derived from the stored zone, the part before the slash in "Europe / Central Europe Standard
    // Time".
    QTRY_COMPARE(setup->property("selectedRegion").toString(), QStringLiteral("Europe"));

    // A country without regions of its own; the stored zone is preselected.
    const QVariantList countries = setup->property("countries").toList();
    int germany = -1;
    for (int i = 0; i < countries.size(); ++i) {
        if (countries.at(i).toMap().value(QStringLiteral("code")) == QLatin1String("DE"))
            germany = i;
    }
    QVERIFY(germany >= 0);
    // Choosing by the index found above keeps the test independent of the order of the countries.
    child(window.get(), "countryBox")->setProperty("currentIndex", germany);
    QCOMPARE(setup->property("selectedLocation").toString(),
             QStringLiteral("Central Europe Standard Time"));
    // From here the debug log is on and captured, covering the writes of all five steps and the
    // station's confirmations.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=true"));
    gSupportLog.clear();
    gPrevious = qInstallMessageHandler(capture);

    press(window.get(), "locationConfirm");
    // The double closes the location step once both 0xE368 and 0xE380 have been written, so
    // reaching the next step shows that one press sent both.
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showOffPeakChargingSetup").toBool(), AnswerTimeoutMs);
    QCOMPARE(setup->property("currentStep").toInt(), 2);
    QCOMPARE(setup->property("totalSteps").toInt(), 5);
    press(window.get(), "offPeakConfirm");
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showWiFiSetup").toBool(), AnswerTimeoutMs);
    press(window.get(), "wifiConfirm");
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showAccessCredentialsSetup").toBool(),
                             AnswerTimeoutMs);
    QObject* credentials = child(window.get(), "credentialsConfirm");
    // The step cannot be confirmed before a new password is given; the dialog's signal below
    // stands for typing it.
    QVERIFY(!credentials->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(child(window.get(), "setupPasswordDialog"),
                                      "passwordAccepted",
                                      Q_ARG(QString, QStringLiteral("N3w-web-secret"))));
    press(window.get(), "credentialsConfirm");
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showMaxCurrentSetup").toBool(), AnswerTimeoutMs);
    QCOMPARE(setup->property("currentStep").toInt(), 5);
    press(window.get(), "maxCurrentConfirm");
    QTRY_VERIFY_WITH_TIMEOUT(!setup->property("showFirstUseSetup").toBool(), AnswerTimeoutMs);
    QTRY_VERIFY(child(window.get(), "menuGroup")->property("show").toBool());
    qInstallMessageHandler(gPrevious);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));

    // Compared as a whole list, so a missing, repeated or misplaced write fails. The first two
    // belong to the location step, the others to one step each.
    const QList<quint16> expected{0xE368, 0xE380, 0xE381, 0xE3B3, 0xE392, 0xE3BD};
    QCOMPARE(mStation->writtenRegisters(), expected);
    QCOMPARE(mStation->writeLog.at(0).data,
             QCborValue(QStringLiteral("Europe / Central Europe Standard Time")).toCbor());
    QCOMPARE(mStation->writeLog.at(1).data,
             QCborValue(QCborArray{QStringLiteral("DE"), 0}).toCbor());
    QCOMPARE(mStation->writeLog.at(2).data, QCborValue(QCborArray{1}).toCbor());
    QCOMPARE(
        mStation->writeLog.at(4).data,
        QCborValue(QCborArray{QStringLiteral("admin"), QStringLiteral("N3w-web-secret")}).toCbor());
    QCOMPARE(mStation->writeLog.at(5).data, QCborValue(32).toCbor());

    // Neither log holds a password.
    QFile events(mLog->currentEventLogFile());
    QVERIFY(events.open(QIODevice::ReadOnly));
    const QString eventLog = QString::fromUtf8(events.readAll());
    QVERIFY2(eventLog.contains(QLatin1String("/EVCS/Access")), qPrintable(eventLog));
    QVERIFY(eventLog.contains(QLatin1String("****")));
    // The beginnings of four passwords: the new one, those of the network and the access point,
    // which travel with the Wi-Fi settings, and the one the station came with. A shortened
    // password in a log would still match.
    for (const char* secret : {"N3w-web", "home-secret", "ap-secret", "factory-pw"}) {
        QVERIFY2(!eventLog.contains(QLatin1String(secret)), secret);
        const QString hex = QString::fromLatin1(QByteArray(secret).toHex());
        for (const QString& line : std::as_const(gSupportLog)) {
            QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
            QVERIFY2(!line.contains(hex, Qt::CaseInsensitive), qPrintable(line));
        }
        QVERIFY(!mLog->getLog().contains(QLatin1String(secret)));
    }
}

void TestEvcsUiE2e::firstUseWaitEnds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused") << int(EvcsStationDouble::Mode::RefuseWrites)
                             << QStringLiteral("The charging station refused the settings.");
    QTest::newRow("no answer") << int(EvcsStationDouble::Mode::Silent)
                               << QStringLiteral(
                                      "The charging station did not take the settings in time.");
}

void TestEvcsUiE2e::firstUseWaitEnds()
{
    QFETCH(int, mode);
    QFETCH(QString, error);
    StationProfile profile = stationNew();
    // 0x09 is bit 0, the setup runs, plus bit 3, the step that a write of 0xE3BD closes.
    profile[0xEF00] = servicetest::le(0x09, 2); // only the maximum current is open
    addStation(QStringLiteral("ble"), profile);
    std::unique_ptr<QObject> window = createSettingsRoot();
    QVERIFY(window);
    QObject* setup = child(window.get(), "firstUseSetup");
    answerReads();
    QTRY_VERIFY_WITH_TIMEOUT(setup->property("showMaxCurrentSetup").toBool(), AnswerTimeoutMs);
    QObject* row = child(window.get(), "maxCurrentConfirm");
    // A refusal ends the wait at once, not at the time-out: given a time-out
    // longer than this test waits, only the refusal can end it in time.
    const bool refusal = EvcsStationDouble::Mode(mode) == EvcsStationDouble::Mode::RefuseWrites;
    // 16000 ms for the refusal against a wait of 4000 ms below. The silent station gets 300 ms,
    // since there the time-out is what ends the wait.
    row->setProperty("savingTimeoutMs", refusal ? 4 * AnswerTimeoutMs : 300);
    QObject* button = row->findChild<QObject*>(QStringLiteral("confirmButton"));
    // Changed after the page has been filled, because in Silent mode the double drops reads as
    // well.
    mStation->mode = EvcsStationDouble::Mode(mode);
    press(window.get(), "maxCurrentConfirm");
    // Seen before the station can react: it serves requests from a timer, and no event runs
    // between the press and this line.
    QCOMPARE(button->property("text").toString(), QStringLiteral("Saving settings..."));
    QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(), QStringLiteral("Confirm"),
                              AnswerTimeoutMs);
    QCOMPARE(row->property("errorText").toString(), error);
    QVERIFY(button->property("enabled").toBool());
    // The double logs a write before it decides how to answer, so a refused or ignored one is here
    // too. One entry means that the page did not try again by itself.
    QCOMPARE(mStation->writtenRegisters(), QList<quint16>{0xE3BD});
}

void TestEvcsUiE2e::wifiApplyBlocksThenSucceeds()
{
    StationProfile profile = stationNew();
    // No setup is running, so the settings menu with the network page is shown instead of the
    // first-use steps.
    profile[0xEF00] = servicetest::le(0, 2);
    profile[0xE370] = QCborValue(0).toCbor();
    addStation(QStringLiteral("ble"), profile);
    // The second value is the name, the fourth the signal strength. B is the strongest at -30 but
    // has -1 as its first value and must be left out; C at -40 then comes before A at -70.
    mStation->scanFinds = QCborArray{QCborArray{1, QStringLiteral("A"), 0, -70, 0},
                                     QCborArray{-1, QStringLiteral("B"), 0, -30, 2},
                                     QCborArray{2, QStringLiteral("C"), 0, -40, 2}};
    std::unique_ptr<QObject> window = createSettingsRoot();
    QVERIFY(window);
    answerReads();
    QObject* page = child(window.get(), "pageSettingsEVCSNetwork");
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->property("networkmode").toInt(), 0, AnswerTimeoutMs);

    // The scan runs on the station; its list comes strongest first.
    QVERIFY(QMetaObject::invokeMethod(child(page, "scanButton"), "clicked"));
    QTRY_VERIFY_WITH_TIMEOUT(page->property("scanning").toBool(), AnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page->property("scanning").toBool(), AnswerTimeoutMs);
    QStringList names;
    for (const QVariant& e : page->property("scanresultmodel").toList())
        names.append(e.toList().value(1).toString());
    QCOMPARE(names, (QStringList{QStringLiteral("C"), QStringLiteral("A")}));

    // Index 1 of the sorted list is A, the weaker network.
    QVERIFY(QMetaObject::invokeMethod(
        page, "addFromScan", Q_ARG(QVariant, page->property("scanresultmodel").toList().value(1))));
    QObject* card = child(page, "settingsChangedCard");
    QVERIFY(card->property("show").toBool());
    QVERIFY(QMetaObject::invokeMethod(card, "accepted"));
    // The double reports status 1 at once and 2 after 1000 ms; the page must be locked in between,
    // and that is long enough for the poll to see it.
    QTRY_VERIFY_WITH_TIMEOUT(!page->property("enabled").toBool(), AnswerTimeoutMs);
    QObject* status = child(child(page, "statusRow"), "valueLabel");
    QCOMPARE(status->property("text").toString(), QStringLiteral("Busy: applying changes"));
    QTRY_VERIFY_WITH_TIMEOUT(page->property("enabled").toBool(), AnswerTimeoutMs);
    QCOMPARE(status->property("text").toString(), QStringLiteral("Success: changes applied"));
    const QList<quint16> writes = mStation->writtenRegisters();
    // One scan and one settings write: adding the network sent nothing until the card was
    // accepted.
    QCOMPARE(writes, (QList<quint16>{0xE3B0, 0xE3B3}));
    const QCborArray written = QCborValue::fromCbor(mStation->writeLog.last().data).toArray();
    QCOMPARE(written.size(), 13);
    // The settings are written as a whole, so the network known before must still be in the list,
    // with the new one appended after it.
    QCOMPARE(written.at(1).toArray().size(), 2);
    QCOMPARE(written.at(1).toArray().at(1).toArray().at(1).toString(), QStringLiteral("A"));
}

QTEST_MAIN(TestEvcsUiE2e)
#include "tst_evcs_ui_e2e.moc"
