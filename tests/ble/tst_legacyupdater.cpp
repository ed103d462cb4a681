// The legacy updater against a simulated older boot loader: the built-in
// image goes out with its sizes, an init packet carrying its CRC and bursts
// released by receipts; the restart after activation finishes the update,
// a dropped link before it aborts it, and silence ends in a time-out.

#include "SimLegacyBootloader.h"
#include "dfu/BleUpdaterError.h"
#include "dfu/DfuService.h"
#include "dfu/LegacyDfuService.h"
#include "dfu/LegacyUpdater.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

using LegacyDfu = Legacy::DfuService;
using LegacyState = Legacy::Updater::State;

// The device object's part: a connection's service handed to the updater,
// the update started once the service is ready, each dropped link reported.
class LegacyDevice : public QObject
{
public:
    LegacyDevice()
    {
        connect(&boot, &SimDfuBootloaderBase::linkDropped, this, &LegacyDevice::linkLost,
                Qt::QueuedConnection);
    }

    void connectPeer()
    {
        connection = new QObject(this);
        SimBleService* sim = boot.createService(LegacyDfu::ServiceUuid, connection);
        dfu = new LegacyDfu(*sim);
        connect(dfu, &LegacyDfu::stateChanged, this, [this](BleServiceBase::State s) {
            if (s == BleServiceBase::Available && requested)
                updater.start();
        });
        updater.setService(dfu);
    }
    void request()
    {
        requested = true;
        updater.start();
    }

    SimLegacyBootloader boot;
    Legacy::Updater updater;
    QPointer<LegacyDfu> dfu;
    int disconnects = 0;

private:
    void linkLost()
    {
        ++disconnects;
        updater.deviceDisconnected();
        if (connection)
            connection->deleteLater();
        connection = nullptr;
    }

    QPointer<QObject> connection;
    bool requested = false;
};

QByteArray builtInImage()
{
    QFile file(QString::fromLatin1(Legacy::Updater::ImagePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(LegacyState)

class TestLegacyUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installsBuiltInImage();
    void endsByState_data();
    void endsByState();
    void startWithoutServiceFails();
};

void TestLegacyUpdater::initTestCase()
{
    qRegisterMetaType<BleServiceBase::State>();
    qRegisterMetaType<LegacyState>();
    qRegisterMetaType<BleUpdaterError::Error>();
}

void TestLegacyUpdater::installsBuiltInImage()
{
    const QByteArray image = builtInImage();
    QVERIFY(!image.isEmpty());
    // Not a whole number of packets: the last one is shorter.
    QVERIFY(image.size() % Legacy::Updater::PacketSize != 0);

    LegacyDevice device;
    QSignalSpy progress(&device.updater, &Legacy::Updater::progressChanged);
    QSignalSpy errors(&device.updater, &Legacy::Updater::errorChanged);
    device.request(); // not connected yet: nothing happens
    QCOMPARE(device.updater.state(), LegacyState::Idle);
    device.connectPeer();
    QCOMPARE(device.updater.state(), LegacyState::ImageLoaded);

    QTRY_COMPARE_WITH_TIMEOUT(device.updater.state(), LegacyState::Finished, 30000);
    QCOMPARE(device.boot.flash(), image);
    QCOMPARE(device.boot.imageSizes(), (QList<quint32>{0, quint32(image.size()), 0}));
    QCOMPARE(device.boot.initPacket(), LegacyDfu::initPacket(DfuService::crc16(image)));
    QCOMPARE(device.updater.imageCrc(), DfuService::crc16(image));
    QCOMPARE(device.updater.error(), BleUpdaterError::NoError);
    QCOMPARE(device.updater.progress(), 99);
    QCOMPARE(progress.first().at(0).toInt(), 1);
    QVERIFY(errors.isEmpty());
}

void TestLegacyUpdater::endsByState_data()
{
    QTest::addColumn<int>("silentOpcode");
    QTest::addColumn<LegacyState>("holdState");
    QTest::addColumn<bool>("dropLink");
    QTest::addColumn<LegacyState>("end");
    QTest::addColumn<BleUpdaterError::Error>("error");

    // The boot loader leaves one request unanswered, which holds the
    // updater in a state; then the link drops, or nothing happens.
    QTest::newRow("drop after start") << int(LegacyDfu::StartDfu) << LegacyState::StartDfuSent
                                      << true << LegacyState::Aborted << BleUpdaterError::NoError;
    QTest::newRow("drop after init packet")
        << int(LegacyDfu::InitParams) << LegacyState::InitPacketSent << true << LegacyState::Aborted
        << BleUpdaterError::NoError;
    QTest::newRow("drop while sending") << int(LegacyDfu::ReceiveImage) << LegacyState::ImageSending
                                        << true << LegacyState::Aborted << BleUpdaterError::NoError;
    QTest::newRow("drop after validate")
        << int(LegacyDfu::Validate) << LegacyState::ValidateSent << true << LegacyState::Aborted
        << BleUpdaterError::NoError;
    QTest::newRow("drop after activate")
        << int(LegacyDfu::ActivateAndReset) << LegacyState::ActivateSent << true
        << LegacyState::Finished << BleUpdaterError::NoError;
    QTest::newRow("no validate answer")
        << int(LegacyDfu::Validate) << LegacyState::ValidateSent << false << LegacyState::Aborted
        << BleUpdaterError::ResponseTimeout;
    QTest::newRow("no receipts") << int(LegacyDfu::PacketReceipt) << LegacyState::ImageSending
                                 << false << LegacyState::Aborted
                                 << BleUpdaterError::ResponseTimeout;
    QTest::newRow("no restart after activate")
        << int(LegacyDfu::ActivateAndReset) << LegacyState::ActivateSent << false
        << LegacyState::Aborted << BleUpdaterError::ResponseTimeout;
}

void TestLegacyUpdater::endsByState()
{
    QFETCH(int, silentOpcode);
    QFETCH(LegacyState, holdState);
    QFETCH(bool, dropLink);
    QFETCH(LegacyState, end);
    QFETCH(BleUpdaterError::Error, error);

    LegacyDevice device;
    device.boot.faults.silentOpcode = silentOpcode;
    // Long enough for any step on a slow machine where the link drops;
    // short where the time-out is the point.
    device.updater.setResponseTimeout(dropLink ? 60000 : 300);
    QSignalSpy errors(&device.updater, &Legacy::Updater::errorChanged);
    QSignalSpy states(&device.updater, &Legacy::Updater::stateChanged);
    device.connectPeer();
    QTRY_COMPARE(device.dfu->state(), BleServiceBase::Available);
    device.request();

    QTRY_COMPARE_WITH_TIMEOUT(device.updater.state(), dropLink ? holdState : end, 30000);
    if (dropLink)
        device.boot.dropLink();
    QTRY_COMPARE_WITH_TIMEOUT(device.updater.state(), end, 30000);
    QList<LegacyState> passed;
    for (const QList<QVariant>& s : std::as_const(states))
        passed.append(s.at(0).value<LegacyState>());
    QVERIFY(passed.contains(holdState));
    QCOMPARE(device.updater.error(), error);
    QCOMPARE(errors.count(), error == BleUpdaterError::NoError ? 0 : 1);
    if (!dropLink) {
        // The restart that comes late after the time-out changes nothing.
        device.boot.dropLink();
        QTRY_COMPARE(device.disconnects, 1);
        QCOMPARE(device.updater.state(), LegacyState::Aborted);
    }
}

// Starting with an image but without a connection fails with a code.
void TestLegacyUpdater::startWithoutServiceFails()
{
    LegacyDevice device;
    device.connectPeer();
    QCOMPARE(device.updater.state(), LegacyState::ImageLoaded);
    device.boot.dropLink();
    QTRY_COMPARE(device.disconnects, 1);
    QCOMPARE(device.updater.state(), LegacyState::ImageLoaded);
    device.updater.start();
    QCOMPARE(device.updater.state(), LegacyState::Aborted);
    QCOMPARE(device.updater.error(), BleUpdaterError::NoDfuService);
}

QTEST_GUILESS_MAIN(TestLegacyUpdater)
#include "tst_legacyupdater.moc"
