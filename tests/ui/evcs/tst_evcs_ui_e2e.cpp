// The charging station's item sets over the item service with the shipped
// dictionary and a station double on the transport seam, which answers the
// registers of its profile and refuses the rest: the reduced set never asks
// for what old firmware lacks, a pairing with the gateway's password logs
// "****" in the event log and the password nowhere, and the reduced set's
// probe of the station's web service believes only a station's reply.
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/registers/service/ServiceTestKit.h"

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

Q_IMPORT_QML_PLUGIN(qmlPlugin)

using KxIf::CtrlMessage;
using namespace servicetest;

namespace {

constexpr quint8 Itf = 4;
constexpr quint16 Dev = 1;
constexpr int AnswerTimeoutMs = 4000;
// What the transport reports for a register the station does not have.
constexpr qint32 Refused = -1;

using StationProfile = std::map<quint16, QByteArray>;

// A first-generation station with v1.24: no Ethernet port, no scheduler,
// no web credentials, no light ring.
StationProfile stationV1()
{
    return {
        {0x0102, servicetest::le(0x0124FF, 4)},
        {0xE3B6, QCborValue(QCborArray{0, 0, 0}).toCbor()},
        {0xE3B7, QCborValue(QCborArray{1, 0, 1, 0, 0, 0, QStringLiteral("")}).toCbor()},
        {0xE3B4, QCborValue(QCborArray{1, 0, QString(), QString(), false, QString(), 0,
                                       QStringLiteral("127.0.0.1")})
                     .toCbor()},
    };
}

QStringList gSupportLog;
QtMessageHandler gPrevious = nullptr;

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
    int requests = 0;

    StationWebService()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().startsWith("GET /commonDataRead "))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

class TestEvcsUiE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void reducedSetAsksOnlyForWhatOldFirmwareHas();
    void pairingPasswordStaysOutOfTheLogs();
    void probeBelievesOnlyAStation_data();
    void probeBelievesOnlyAStation();

private:
    void addStation(const QString& interfaceName, const StationProfile& profile);
    // Answers every read the service sent, from the profile or refused.
    void answerReads();
    std::unique_ptr<QObject> createSet(const QString& type);
    QSet<quint16> readRegisters() const;

    QTemporaryDir mHome;
    DesktopColorScheme mColorScheme{false};
    std::unique_ptr<LogHandler> mLog;
    KxregDictionary mDictionary;
    FakeTransport mTransport;
    StationProfile mProfile;
    int mAnswered = 0;
    std::unique_ptr<KxQItemService> mService;
    KxQItemServiceDevice* mDevice = nullptr;
    std::unique_ptr<QQmlEngine> mEngine;
};

void TestEvcsUiE2e::initTestCase()
{
    QVERIFY(mHome.isValid());
    qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(QStringLiteral("tst_evcs_ui_e2e"));
    mDictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    mLog = std::make_unique<LogHandler>();
    mEngine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*mEngine, mColorScheme);
    mEngine->rootContext()->setContextProperty(QStringLiteral("LogHandler"), mLog.get());
}

void TestEvcsUiE2e::cleanupTestCase()
{
    mEngine.reset();
}

void TestEvcsUiE2e::cleanup()
{
    mService.reset();
    mDevice = nullptr;
    clearTree();
}

void TestEvcsUiE2e::addStation(const QString& interfaceName, const StationProfile& profile)
{
    mTransport = FakeTransport();
    mTransport.name = interfaceName;
    mProfile = profile;
    mAnswered = 0;
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary,
                                                KxQItemService::Updaters());
    mService->setPublisher(&mTransport);
    mService->notify(ctrl(Itf, 0, CtrlMessage::Added));
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Added));
    onePass();
    notifyRegister(*mService, Itf, Dev, 0x0100, productIdPayload(0xC025));
    notifyRegister(*mService, Itf, Dev, 0x010A, QByteArray("HQ0000TEST1"));
    mDevice = mService->device(Itf, Dev);
    QVERIFY(mDevice && mDevice->serviceItem());
    mTransport.requests.clear();
}

void TestEvcsUiE2e::answerReads()
{
    for (int round = 0; round < 20; ++round) {
        onePass();
        if (mAnswered == mTransport.requests.size())
            return;
        while (mAnswered < mTransport.requests.size()) {
            const Request r = mTransport.requests.at(mAnswered++);
            if (r.write || r.deviceId != Dev)
                continue;
            const auto it = mProfile.find(r.registerId);
            if (it != mProfile.end())
                notifyRegister(*mService, Itf, Dev, r.registerId, it->second);
            else
                notifyRegister(*mService, Itf, Dev, r.registerId, QByteArray(), Refused);
        }
    }
}

std::unique_ptr<QObject> TestEvcsUiE2e::createSet(const QString& type)
{
    QQmlComponent component(mEngine.get());
    component.setData("import QtQml\nimport qml\n" + type.toUtf8() + " { connected: true }\n",
                      QUrl(QStringLiteral("qrc:/qml/evcs_e2e.qml")));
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
    for (quint16 reg : {0xE3A3, 0xE392, 0xE394, 0xE374, 0xE3AB, 0xE39D, 0xE35E})
        QVERIFY2(!reduced.contains(reg), qPrintable(QString::number(reg, 16)));
    QVERIFY(reduced.contains(0xE3B7));
    QVERIFY(reduced.contains(0xE3B3));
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
    QVERIFY2(reduced.size() < full.size() / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(reduced.size()).arg(full.size())));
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
    for (const Request& r : std::as_const(mTransport.requests)) {
        if (r.write && r.registerId == 0xE37F)
            sent = r.data;
    }
    QCOMPARE(sent, QCborValue(QCborArray::fromVariantList(command)).toCbor());

    QFile events(mLog->currentEventLogFile());
    QVERIFY(events.open(QIODevice::ReadOnly));
    const QString eventLog = QString::fromUtf8(events.readAll());
    QVERIFY2(eventLog.contains(QLatin1String("/EVCS/NQ/PairCmd")), qPrintable(eventLog));
    QVERIFY(eventLog.contains(QLatin1String("****")));
    QVERIFY(!eventLog.contains(QLatin1String("S3cret")));
    const QString hex = QString::fromLatin1(QByteArray("S3cret").toHex());
    QVERIFY(!gSupportLog.isEmpty());
    for (const QString& line : std::as_const(gSupportLog)) {
        QVERIFY2(!line.contains(QLatin1String("S3cret")), qPrintable(line));
        QVERIFY2(!line.contains(hex, Qt::CaseInsensitive), qPrintable(line));
    }
    QVERIFY(!mLog->getLog().contains(QLatin1String("S3cret")));
}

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
    QVERIFY(web.listen(QHostAddress::LocalHost));
    addStation(QStringLiteral("ble"), stationV1());
    std::unique_ptr<QObject> set = createSet(QStringLiteral("ZUdiItemsEVCSDeviceV124"));
    QVERIFY(set);
    set->setProperty("httpPort", int(web.serverPort()));
    answerReads();
    QCOMPARE(set->property("evcsIp").toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(QMetaObject::invokeMethod(set.get(), "checkHttpConnection",
                                      Q_ARG(QVariant, QStringLiteral("127.0.0.1"))));
    QTRY_VERIFY_WITH_TIMEOUT(web.requests > 0, AnswerTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(set->property("httpServiceCanBeReached").toBool(), reachable);

    // A station text that is not an address is never asked.
    const int asked = web.requests;
    QVERIFY(QMetaObject::invokeMethod(set.get(), "checkHttpConnection",
                                      Q_ARG(QVariant, QStringLiteral("127.0.0.1/x?y"))));
    QTest::qWait(100);
    QCOMPARE(web.requests, asked);
    QVERIFY(!set->property("httpServiceCanBeReached").toBool());
}

QTEST_MAIN(TestEvcsUiE2e)
#include "tst_evcs_ui_e2e.moc"
