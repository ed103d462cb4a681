// The EV charging station updater between a scripted hub interface and a
// recording item service, with a loopback server in the station's place: it
// learns the station's identity and address from the registers, confirms
// the station by its probe, offers the finder's file and uploads it.
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/updaters/KxIfHttpUpdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "registers/support/Cbor.h"
#include "tests/firmware/GrownFile.h"
#include "tests/firmware/StationServer.h"

#include <QtCore/QDataStream>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace R = UpdateRegister;

namespace {

constexpr quint8 InterfaceId = 2;
constexpr quint16 Device = 3;
constexpr quint16 Station = 0xC024;
// Version 1.02 of the station, beside a file of version 1.10.
constexpr quint32 StationVersion = 0x0102FF;
// Bounds for what takes one loopback exchange, and the delayed end.
constexpr int ExchangeTimeoutMs = 10000;
constexpr int FinishTimeoutMs = KxIfHttpUpdater::FinishDelayMs + 10000;

class ItemServiceStandIn : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        const QByteArray data =
            m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray();
        if (m.registerId == R::Ack && data.size() == 4 && quint8(data[0]) == R::UpdateStart)
            statuses.append(quint16(quint8(data[2]) | quint8(data[3]) << 8));
        else if (m.registerId == R::UpdateProgress && data.size() == 1)
            progress.append(quint8(data[0]));
        else if (m.registerId == R::UpdateAvailable && data.size() == 10)
            offers.append(data);
        ++messages;
    }

    QList<quint16> statuses;
    QList<int> progress;
    QList<QByteArray> offers;
    int messages = 0;
};

// The hub above: records what the updater passes up.
class HubStandIn : public KxIf::PublisherAbstract
{
public:
    bool publishRequest(const KxIf::Message& m) override
    {
        requests.append(m.registerId);
        return false;
    }
    bool setRequest(const KxIf::Message& m) override
    {
        writes.append(m.registerId);
        return false;
    }
    int read(KxIf::Message&) override { return 0; }

    QList<quint16> requests;
    QList<quint16> writes;
};

QByteArray le(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A status array whose element `index` is the address.
QByteArray statusArray(int elements, int index, const QString& address)
{
    QList<Cbor> items;
    for (int i = 0; i < elements; ++i)
        items.append(i == index ? Cbor(address + QChar(0)) : Cbor(quint64(i)));
    return Cbor::encode(Cbor(items));
}

} // namespace

class TestKxIfHttpUpdater : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void uploadsToTheConfirmedStation_data();
    void uploadsToTheConfirmedStation();
    void failedUploadAcknowledgesOnce_data();
    void failedUploadAcknowledgesOnce();
    void unconfirmedAddressGetsNoFile_data();
    void unconfirmedAddressGetsNoFile();
    void probeIsNotResentWhileWaiting();
    void offeredFileGrownPastTheBoundIsNotRead();
    void chainRules();

private:
    void send(quint16 reg, const QByteArray& payload, qint32 result = 0);
    void control(KxIf::CtrlMessage::Opcode opcode);
    // Added, Connected, identity and the station's address on one network.
    void announce(bool viaWiFi, const QString& address = QStringLiteral("127.0.0.1"));
    bool start();

    QTemporaryDir mDir;
    StationServer mServer;
    EvcsUpdateFinder mFinder;
    std::unique_ptr<KxIfHttpUpdater> mUpdater;
    HubStandIn mHub;
    ItemServiceStandIn mService;
};

void TestKxIfHttpUpdater::init()
{
    mHub = HubStandIn();
    mService = ItemServiceStandIn();
    mServer.uploads.clear();
    mServer.probes = 0;
    mServer.silent = false;
    mServer.uploadStatus = 200;
    mServer.probeBody = QByteArrayLiteral("{\"pid\":\"C024\"}");
    if (!mServer.isListening())
        QVERIFY(mServer.listen());
    mFinder.setPathInfos({});
    mUpdater = std::make_unique<KxIfHttpUpdater>(&mFinder);
    mUpdater->setPublisher(&mHub);
    mUpdater->setSubscriber(&mService);
    mUpdater->setHttpPort(mServer.port());
}

void TestKxIfHttpUpdater::cleanup()
{
    mUpdater.reset();
}

void TestKxIfHttpUpdater::send(quint16 reg, const QByteArray& payload, qint32 result)
{
    KxIf::Message m;
    m.interfaceId = InterfaceId;
    m.deviceId = Device;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(payload.constData());
    m.length = quint16(payload.size());
    m.result = result;
    mUpdater->notify(m);
}

void TestKxIfHttpUpdater::control(KxIf::CtrlMessage::Opcode opcode)
{
    KxIf::CtrlMessage m;
    m.interfaceId = InterfaceId;
    m.deviceId = Device;
    m.opcode = opcode;
    mUpdater->notify(m);
}

void TestKxIfHttpUpdater::announce(bool viaWiFi, const QString& address)
{
    control(KxIf::CtrlMessage::Added);
    control(KxIf::CtrlMessage::Connected);
    send(R::ProductId, QByteArray(1, '\0') + le(Station, 2) + char(0xFE));
    send(R::AppVersion, le(StationVersion << 8, 4));
    if (viaWiFi)
        send(R::EvcsNetworkStatus, statusArray(8, 7, address));
    else
        send(R::EvcsEthernetStatus, statusArray(7, 3, address));
}

bool TestKxIfHttpUpdater::start()
{
    KxIf::Message m;
    m.interfaceId = InterfaceId;
    m.deviceId = Device;
    m.registerId = R::UpdateStart;
    return mUpdater->setRequest(m);
}

void TestKxIfHttpUpdater::uploadsToTheConfirmedStation_data()
{
    QTest::addColumn<bool>("viaWiFi");
    QTest::addColumn<bool>("offered"); // else the user's file

    QTest::newRow("user's file over WiFi") << true << false;
    QTest::newRow("offered file over Ethernet") << false << true;
}

void TestKxIfHttpUpdater::uploadsToTheConfirmedStation()
{
    QFETCH(bool, viaWiFi);
    QFETCH(bool, offered);

    QByteArray file(300 * 1024, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7 + i / 251);
    if (offered) {
        QVERIFY(mDir.isValid());
        QFile f(mDir.filePath(QStringLiteral("evcs_v1.10_C024.evcsup")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        mFinder.setPathInfos({{mDir.path(), false, false}});
    }

    QSignalSpy wifi(mUpdater.get(), &KxIfHttpUpdater::httpServiceCanBeReachedViaWiFiChanged);
    QSignalSpy ethernet(mUpdater.get(),
                        &KxIfHttpUpdater::httpServiceCanBeReachedViaEthernetChanged);
    announce(viaWiFi);
    QTRY_VERIFY_WITH_TIMEOUT(viaWiFi ? mUpdater->httpServiceCanBeReachedViaWiFi()
                                     : mUpdater->httpServiceCanBeReachedViaEthernet(),
                             ExchangeTimeoutMs);
    QCOMPARE((viaWiFi ? wifi : ethernet).count(), 1);
    QVERIFY(!(viaWiFi ? mUpdater->httpServiceCanBeReachedViaEthernet()
                      : mUpdater->httpServiceCanBeReachedViaWiFi()));
    if (offered) {
        QVERIFY(!mService.offers.isEmpty());
        QCOMPARE(mService.offers.last(), QByteArray::fromHex("0100"
                                                             "00ff0201"
                                                             "00ff1001"));
    } else {
        mUpdater->setUpdateContent({InterfaceId, Device}, file);
    }

    QVERIFY(start());
    QVERIFY(start()); // taken while the upload runs, and nothing more
    QTRY_COMPARE_WITH_TIMEOUT(mServer.uploads.size(), 1, ExchangeTimeoutMs);
    QVERIFY(mServer.uploads.first() == file);
    QTRY_COMPARE_WITH_TIMEOUT(mService.statuses.size(), 2, FinishTimeoutMs);
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, 0}));
    QCOMPARE(mService.progress.first(), 4);
    QCOMPARE(mService.progress.last(), 100);
    QCOMPARE(mServer.uploads.size(), 1);
    // Progress only grows.
    for (int i = 1; i < mService.progress.size(); ++i)
        QVERIFY(mService.progress[i] > mService.progress[i - 1] || i == 1);
}

// The offered file was within the bound when the finder chose it and has
// grown past it since: the start fails as one whose file cannot be opened,
// nothing is uploaded, and the file is not read whole.
void TestKxIfHttpUpdater::offeredFileGrownPastTheBoundIsNotRead()
{
    QVERIFY(mDir.isValid());
    const QString path = mDir.filePath(QStringLiteral("evcs_v1.10_C024.evcsup"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    mFinder.setPathInfos({{mDir.path(), false, false}});
    QVERIFY(grownfile::grow(path, EvcsUpdateFinder::MaxFileBytes + 1));

    const long peakBefore = grownfile::peakKiB();
    announce(false);
    QTRY_VERIFY_WITH_TIMEOUT(mUpdater->httpServiceCanBeReachedViaEthernet(), ExchangeTimeoutMs);
    QVERIFY(!mService.offers.isEmpty());
    QVERIFY(start());
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus,
                             quint16(R::FailedStatusBase + KxIfHttpUpdater::FileNotRead)}));
    QVERIFY(mServer.uploads.isEmpty());
    QVERIFY(mHub.writes.isEmpty());
    // Read whole, its 64 MiB would have been held at least once.
    QVERIFY2(grownfile::peakKiB() - peakBefore < 16 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg(grownfile::peakKiB() - peakBefore)));
}

void TestKxIfHttpUpdater::failedUploadAcknowledgesOnce_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("error");

    QTest::newRow("server error 500") << false << int(QNetworkReply::InternalServerError);
    QTest::newRow("silent server") << true << int(QNetworkReply::OperationCanceledError);
}

void TestKxIfHttpUpdater::failedUploadAcknowledgesOnce()
{
    QFETCH(bool, silent);
    QFETCH(int, error);

    mUpdater->setUploadTimeout(1500);
    announce(true);
    QTRY_VERIFY_WITH_TIMEOUT(mUpdater->httpServiceCanBeReachedViaWiFi(), ExchangeTimeoutMs);
    mServer.uploadStatus = 500;
    mServer.silent = silent;
    mUpdater->setUpdateContent({InterfaceId, Device}, QByteArray(4096, 'x'));
    QVERIFY(start());
    QTRY_COMPARE_WITH_TIMEOUT(mService.statuses.size(), 2, ExchangeTimeoutMs + 1500);
    // Anything queued behind the first report has arrived after this.
    QTest::qWait(200);
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus, quint16(R::FailedStatusBase + (error & 0xFF))}));
    QCOMPARE(mService.progress.last(), 0xFF);
    QCOMPARE(mService.progress.count(0xFF), 1);
    // The failure ends the upload: a new start is taken and uploads again.
    mServer.silent = false;
    QVERIFY(start());
    QTRY_COMPARE_WITH_TIMEOUT(mService.statuses.size(), 4, ExchangeTimeoutMs);
}

void TestKxIfHttpUpdater::unconfirmedAddressGetsNoFile_data()
{
    QTest::addColumn<QByteArray>("probeBody");
    QTest::addColumn<bool>("serverThere");

    QTest::newRow("another kind of device answers")
        << QByteArray("{\"pid\":\"A042\",\"sn\":\"\"}") << true;
    QTest::newRow("answer is no JSON object") << QByteArray("[\"C024\"]") << true;
    QTest::newRow("nobody answers") << QByteArray() << false;
}

void TestKxIfHttpUpdater::unconfirmedAddressGetsNoFile()
{
    QFETCH(QByteArray, probeBody);
    QFETCH(bool, serverThere);

    mServer.probeBody = probeBody;
    if (!serverThere) {
        // A port nobody listens on.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        mUpdater->setHttpPort(closed.serverPort());
    }
    announce(true);
    if (serverThere)
        QTRY_COMPARE_WITH_TIMEOUT(mServer.probes, 1, ExchangeTimeoutMs);
    mUpdater->setUpdateContent({InterfaceId, Device}, QByteArray(1024, 'y'));
    QVERIFY(start());
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus,
                             quint16(R::FailedStatusBase + QNetworkReply::HostNotFoundError)}));
    QVERIFY(!mUpdater->httpServiceCanBeReachedViaWiFi());
    QTest::qWait(200);
    QVERIFY(mServer.uploads.isEmpty());
}

void TestKxIfHttpUpdater::probeIsNotResentWhileWaiting()
{
    mServer.silent = true;
    QElapsedTimer sinceAnnounced;
    sinceAnnounced.start();
    announce(true);
    QTRY_COMPARE_WITH_TIMEOUT(mServer.probes, 1, ExchangeTimeoutMs);
    // The same report again, and a device whose data is ready asks again
    // only once the first probe has ended: not before its time-out (less a
    // twentieth for a coarse timer) has gone since it began. A machine that
    // stalled past it leaves the check undone.
    send(R::EvcsNetworkStatus, statusArray(8, 7, QStringLiteral("127.0.0.1")));
    QTest::qWait(300);
    const int probes = mServer.probes;
    if (sinceAnnounced.elapsed() < KxIfHttpUpdater::ProbeTimeoutMs * 19 / 20)
        QCOMPARE(probes, 1);
}

// Pass-through and answers on the way between hub and item service.
void TestKxIfHttpUpdater::chainRules()
{
    // A device the updater does not know: everything passes.
    send(0x1234, le(7, 2));
    QCOMPARE(mService.messages, 1);
    QVERIFY(!start());
    QCOMPARE(mHub.writes, QList<quint16>{R::UpdateStart});

    // Data not ready (no address): the start still goes up to the device.
    control(KxIf::CtrlMessage::Added);
    control(KxIf::CtrlMessage::Connected);
    QCOMPARE(mHub.requests, QList<quint16>{R::ProductId});
    mUpdater->setUpdateContent({InterfaceId, Device}, QByteArray("abc"));
    QVERIFY(!start());
    QCOMPARE(mHub.writes.size(), 2);

    // Without an offer a read of 0x0018 goes up; with one it is answered,
    // cut to the caller's buffer.
    quint8 buffer[4] = {};
    KxIf::Message read;
    read.interfaceId = InterfaceId;
    read.deviceId = Device;
    read.registerId = R::UpdateAvailable;
    read.data = buffer;
    read.length = 4;
    QCOMPARE(mUpdater->read(read), 0);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("evcs_v1.10_C024.evcsup")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("firmware");
    f.close();
    mFinder.setPathInfos({{dir.path(), false, false}});
    send(R::ProductId, QByteArray(1, '\0') + le(Station, 2) + char(0xFE));
    send(R::AppVersion, le(StationVersion << 8, 4));
    QCOMPARE(mUpdater->read(read), 4);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray::fromHex("010000ff"));

    // Once its data is ready, the device's own offer is replaced by the
    // updater's while it offers its file.
    send(R::EvcsEthernetStatus, statusArray(7, 3, QStringLiteral("127.0.0.1")));
    const int offers = mService.offers.size();
    send(R::UpdateAvailable, QByteArray(10, '\0'));
    QCOMPARE(mService.offers.size(), offers + 1);
    QCOMPARE(quint8(mService.offers.last()[0]), 0x01);

    // "Disconnected" clears the offer: requests go up again.
    control(KxIf::CtrlMessage::Disconnected);
    KxIf::Message request;
    request.interfaceId = InterfaceId;
    request.deviceId = Device;
    request.registerId = R::UpdateAvailable;
    QVERIFY(!mUpdater->publishRequest(request));
    QCOMPARE(mHub.requests.last(), R::UpdateAvailable);
}

QTEST_GUILESS_MAIN(TestKxIfHttpUpdater)
#include "tst_kxifhttpupdater.moc"
