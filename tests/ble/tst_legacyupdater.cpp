// The legacy updater against a simulated older boot loader: the image goes
// out with its sizes, an init packet carrying its CRC and bursts released by
// receipts; the restart after activation finishes the update, a dropped link
// before it aborts it, and silence ends in a time-out. A file that is no
// boot-loader image is refused before anything is written.

#include "ble/dfu/BleUpdaterError.h"
#include "ble/dfu/DfuService.h"
#include "ble/dfu/LegacyDfuService.h"
#include "ble/dfu/LegacyUpdater.h"
#include "ble/sim/SimLegacyBootloader.h"
#include "tests/ble/LegacyImageKit.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace bletest;
using ble::dfu::DfuService;
namespace Legacy = ble::dfu::Legacy;

namespace {

using LegacyDfu = Legacy::DfuService;
using LegacyState = Legacy::Updater::State;

// The device object's part: a connection's service handed to the updater,
// the update started once the service is ready, each dropped link reported.
class LegacyDevice : public QObject
{
public:
    explicit LegacyDevice(const QString& imagePath) : updater(imagePath)
    {
        connect(&boot, &SimDfuBootloaderBase::linkDropped, this, &LegacyDevice::linkLost,
                Qt::QueuedConnection);
    }

    void connectPeer()
    {
        connection = new QObject(this);
        sim = boot.createService(LegacyDfu::ServiceUuid, connection);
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
    QPointer<SimBleService> sim;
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

// A temporary file that holds one image.
struct ImageFile
{
    explicit ImageFile(const QByteArray& bytes = legacyBootImage())
    {
        if (!bytes.isNull())
            writeFile(path(), bytes);
    }
    QString path() const { return dir.filePath(QStringLiteral("blsd7.bin")); }
    QTemporaryDir dir;
};

} // namespace

Q_DECLARE_METATYPE(LegacyState)

class TestLegacyUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installsImage();
    void refusesNonImage_data();
    void refusesNonImage();
    void builtInImageIsReal();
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

void TestLegacyUpdater::installsImage()
{
    const QByteArray image = legacyBootImage();
    // Not a whole number of packets: the last one is shorter.
    QVERIFY(image.size() % Legacy::Updater::PacketSize != 0);
    const ImageFile file(image);

    LegacyDevice device(file.path());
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

void TestLegacyUpdater::refusesNonImage_data()
{
    QTest::addColumn<QByteArray>("file");
    QByteArray text = QByteArrayLiteral("A placeholder boot-loader image; not a firmware.\n");
    text = text.repeated(1236 / int(text.size()) + 1).left(1236);
    QTest::newRow("text") << text;
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("cut inside a word") << legacyBootImage().chopped(2);
    QTest::newRow("shorter than the vector table") << legacyBootImage().left(4);
    QTest::newRow("stack pointer below RAM") << legacyBootImage(1236, 0x0003C000);
    QTest::newRow("stack pointer past RAM") << legacyBootImage(1236, 0x20040004);
    QTest::newRow("stack pointer not a word address") << legacyBootImage(1236, 0x20004002);
    QTest::newRow("reset address in RAM") << legacyBootImage(1236, 0x20004000, 0x20000101);
    QTest::newRow("reset address without the instruction-set bit")
        << legacyBootImage(1236, 0x20004000, 0x0003C0D4);
}

// Such a file is never taken: the updater stays without an image, and a
// start writes nothing to the boot loader.
void TestLegacyUpdater::refusesNonImage()
{
    QFETCH(QByteArray, file);
    QVERIFY(!Legacy::Updater::imageFormatOk(file));
    const ImageFile image(file);
    LegacyDevice device(image.path());
    device.connectPeer();
    QTRY_COMPARE(device.dfu->state(), BleServiceBase::Available);
    device.request();
    QCOMPARE(device.updater.state(), LegacyState::Idle);
    QCOMPARE(device.updater.error(), BleUpdaterError::FileError);
    QVERIFY(!device.updater.hasImage());
    QVERIFY(device.boot.imageSizes().isEmpty());
    QVERIFY(device.sim && device.sim->writes.isEmpty());
}

// What the program carries as the image, if anything, is a real one.
void TestLegacyUpdater::builtInImageIsReal()
{
    QFile builtIn(QString::fromLatin1(Legacy::Updater::ImagePath));
    if (!builtIn.open(QIODevice::ReadOnly)) {
        Legacy::Updater updater;
        updater.loadImage();
        QVERIFY(!updater.hasImage());
        return;
    }
    QVERIFY(Legacy::Updater::imageFormatOk(builtIn.readAll()));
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

    const ImageFile file;
    LegacyDevice device(file.path());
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
    const ImageFile file;
    LegacyDevice device(file.path());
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
