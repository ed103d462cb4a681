// A .xup update end to end: the serial transport on one side of a pty pair,
// the simulator's ".xup target" device on the other, the hub and the .xup
// updater in between and a recording subscriber in the item service's
// place. Real time, real QSerialPort; every wait is bounded.
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/updaters/KxifXupdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/XupdaterTimer.h"
#include "tests/firmware/XupFixture.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/sim/XupTarget.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>
#include <sstream>

using namespace xuptest;
namespace R = UpdateRegister;

namespace {

constexpr quint8 InterfaceId = 4;
constexpr quint16 Device = 1;
constexpr quint16 ProductId = 0xA042;
constexpr quint32 OldVersion = 0x0301FF;
constexpr quint32 NewVersion = 0x0365FF;
// Identification and every restart take a few pings; the update itself a
// few hundred frames.
constexpr int UpdateTimeoutMs = 60000;
constexpr int IdentifyTimeoutMs = 15000;

struct Note
{
    quint16 deviceId = 0;
    quint16 reg = 0;
    QByteArray data;
};

class ItemServiceStandIn : public KxIf::SubscriberAbstract, public KxIf::CtrlSubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        notes.append(
            {m.deviceId, m.registerId,
             m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray()});
    }
    void notify(const KxIf::CtrlMessage& m) override
    {
        if (m.deviceId == Device && m.opcode == KxIf::CtrlMessage::Ready)
            ++readyCount;
    }

    // Statuses of the start acknowledgement, in order.
    QList<quint16> startStatuses() const
    {
        QList<quint16> out;
        for (const Note& n : notes)
            if (n.deviceId == Device && n.reg == R::Ack && n.data.size() == 4 &&
                quint8(n.data[0]) == quint8(R::UpdateStart) && n.data[1] == 0)
                out.append(quint16(quint8(n.data[2]) | quint8(n.data[3]) << 8));
        return out;
    }
    bool ended() const
    {
        const QList<quint16> s = startStatuses();
        return !s.isEmpty() && s.last() != R::StartedStatus;
    }
    QByteArray lastOffer() const
    {
        for (auto it = notes.crbegin(); it != notes.crend(); ++it)
            if (it->deviceId == Device && it->reg == R::UpdateAvailable)
                return it->data;
        return {};
    }
    QList<int> progress() const
    {
        QList<int> out;
        for (const Note& n : notes)
            if (n.deviceId == Device && n.reg == R::UpdateProgress && n.data.size() == 1)
                out.append(quint8(n.data[0]));
        return out;
    }

    QList<Note> notes;
    int readyCount = 0;
};

} // namespace

class TestXupUpdateE2e : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offeredUpdate();
    void userFileUpdate();
    void restartDuringData();
    void unplugDuringDataFails();

private:
    void startDriver();
    bool startUpdate();
    void checkBlocks() const;

    QTemporaryDir mDir;
    Document mDocument;
    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<XupTarget> mTarget;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    std::unique_ptr<XupUpdateFinder_Qt> mFinder;
    std::unique_ptr<KxifXupdater> mUpdater;
    std::unique_ptr<QtKxDirectStack> mDriver;
    ItemServiceStandIn mService;
};

void TestXupUpdateE2e::init()
{
    mService = ItemServiceStandIn();
    mDocument = single(4000);
    mDocument.blobs[0].blockLength = QStringLiteral("192");
    mDocument.rates = {19200, 38400, 57600, 115200, 230400, 460800};
    QVERIFY(mDir.isValid());
    QFile file(mDir.filePath(QStringLiteral("charger.xup")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml(mDocument));
    file.close();

    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
    mSim->setProductId(ProductId);
    mTarget = std::make_unique<XupTarget>(*mSim);
    mTarget->setInstance(0, OldVersion, NewVersion, int(mDocument.blobs[0].image.size()));

    mFinder = std::make_unique<XupUpdateFinder_Qt>();
    mFinder->setPathInfos({{mDir.path(), false, false}});
    mHub = std::make_unique<KxIf::DynamicHub>();
    mUpdater = std::make_unique<KxifXupdater>(*mFinder, XupdaterTimer::startTimer, nullptr);
    mUpdater->setMaxBaudRate(460800);
    mUpdater->setPublisher(mHub.get());
    mUpdater->setSubscriber(&mService);
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mUpdater.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mUpdater.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&mService));
}

void TestXupUpdateE2e::cleanup()
{
    // The updater's last tick deletes its runner; let it run out first.
    QTest::qWait(250);
    mDriver.reset();
    mUpdater.reset();
    mHub.reset();
    mFinder.reset();
    mTarget.reset();
    mSim.reset();
}

void TestXupUpdateE2e::startDriver()
{
    // A short first ping: the device restarts twice during an update.
    mDriver = std::make_unique<QtKxDirectStack>(mSim->portPath(), InterfaceId, true, 2);
    wireSerialTransport(*mHub, *mDriver, InterfaceId);
    mDriver->start();
}

bool TestXupUpdateE2e::startUpdate()
{
    KxIf::Message start;
    start.interfaceId = InterfaceId;
    start.deviceId = Device;
    start.registerId = R::UpdateStart;
    return mUpdater->setRequest(start);
}

void TestXupUpdateE2e::checkBlocks() const
{
    XupFile file;
    std::istringstream stream(xml(mDocument).toStdString());
    QVERIFY(file.fromStream(stream).ok());
    QList<QByteArray> expected;
    for (const auto& block : file.getFwBlocks(0, 119))
        expected.append(QByteArray(reinterpret_cast<const char*>(block.data()), int(block.size())));
    QCOMPARE(mTarget->blocks(0), expected);
    QCOMPARE(mTarget->received(0), mDocument.blobs[0].image);
}

void TestXupUpdateE2e::offeredUpdate()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(mService.lastOffer().size() == 10, IdentifyTimeoutMs);
    const QByteArray offer = mService.lastOffer();
    QCOMPARE(quint8(offer[0]) & 0x01, 0x01);
    QCOMPARE(offer.mid(6, 4), QByteArray::fromHex("00ff6503"));
    QCOMPARE(offer.mid(2, 4), QByteArray::fromHex("00ff0103"));

    QVERIFY(startUpdate());
    QVERIFY(startUpdate()); // taken while running, and nothing more
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.startStatuses(), (QList<quint16>{R::StartedStatus, 0}));
    checkBlocks();
    QCOMPARE(mTarget->instanceVersion(0), NewVersion);
    const QList<int> progress = mService.progress();
    QVERIFY(progress.contains(100));
    QCOMPARE(progress.last(), 0xFF);
}

void TestXupUpdateE2e::userFileUpdate()
{
    // A forced update from the user's own file: the instance is rewritten
    // even at the file's version.
    mTarget->setInstance(0, NewVersion, NewVersion, int(mDocument.blobs[0].image.size()));
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(mService.lastOffer().size() == 10, IdentifyTimeoutMs);
    QCOMPARE(quint8(mService.lastOffer()[0]) & 0x01, 0);
    // Without content or offer the write goes on to the device.
    startUpdate();
    QTest::qWait(300);
    QVERIFY(mService.startStatuses().isEmpty());
    const QByteArray bytes = xml(mDocument);
    mUpdater->setUpdateContent({InterfaceId, Device},
                               std::vector<quint8>(bytes.begin(), bytes.end()), true);
    QVERIFY(startUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.startStatuses(), (QList<quint16>{R::StartedStatus, 0}));
    checkBlocks();
}

void TestXupUpdateE2e::restartDuringData()
{
    mTarget->setRestartAtPacket(6);
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(mService.lastOffer().size() == 10, IdentifyTimeoutMs);
    QVERIFY(startUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.startStatuses(), (QList<quint16>{R::StartedStatus, 0}));
    QVERIFY(mTarget->restarts() >= 4);
    checkBlocks();
    QCOMPARE(mTarget->instanceVersion(0), NewVersion);
}

void TestXupUpdateE2e::unplugDuringDataFails()
{
    connect(mTarget.get(), &XupTarget::dataPacketReceived, this, [this](int count) {
        if (count == 8)
            mSim->unplug();
    });
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(mService.lastOffer().size() == 10, IdentifyTimeoutMs);
    QVERIFY(startUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    const QList<quint16> statuses = mService.startStatuses();
    QCOMPARE(statuses.first(), R::StartedStatus);
    QVERIFY2(statuses.last() > R::FailedStatusBase && statuses.last() < R::StartedStatus,
             qPrintable(QString::number(statuses.last(), 16)));
    QCOMPARE(mService.progress().last(), 0xFF);
}

QTEST_GUILESS_MAIN(TestXupUpdateE2e)
#include "tst_xupupdate_e2e.moc"
