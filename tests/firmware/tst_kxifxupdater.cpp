// The .xup updater's place in the chain, with a recording link on each side:
// what it reports on 0x0018 as a device's identity passes, when it yields to
// the device's own offer, and which writes of 0x001A it takes.
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/updaters/KxifXupdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "tests/firmware/XupFixture.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace R = UpdateRegister;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

constexpr quint8 Iface = 2;
constexpr quint16 Dev = 1;

// set tells a write from a request among the messages going down; for notifications going up it
// stays false.
struct Sent
{
    bool set = false;
    quint16 deviceId = 0;
    quint16 reg = 0;
    QByteArray data;
};

// Both neighbours: the hub side records requests, the item-service side
// records notifications.
class Links : public KxIf::PublisherAbstract, public KxIf::SubscriberAbstract
{
public:
    // Requests and writes are both answered with true, so the return value of a start does not
    // show who took it. The tests look at down, the acknowledgement and the timer count instead.
    bool publishRequest(const Message& m) override { return record(false, m); }
    bool setRequest(const Message& m) override { return record(true, m); }
    int read(Message&) override { return 0; }
    void notify(const Message& m) override
    {
        // Copied, because note is mostly called with temporaries that end with the call.
        up.append(
            {false, m.deviceId, m.registerId,
             m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray()});
    }
    bool record(bool set, const Message& m)
    {
        down.append(
            {set, m.deviceId, m.registerId,
             m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray()});
        return true;
    }
    // Searches from the newest entry backwards, whatever the device. An empty result also means
    // that nothing was reported, which is how a missing acknowledgement is recognised.
    QByteArray lastUp(quint16 reg) const
    {
        for (auto it = up.crbegin(); it != up.crend(); ++it)
            if (it->reg == reg)
                return it->data;
        return {};
    }
    QList<Sent> down;
    QList<Sent> up;
};

void ctrl(KxifXupdater& u, quint16 device, CtrlMessage::Opcode op)
{
    CtrlMessage m;
    m.interfaceId = Iface;
    m.deviceId = device;
    m.opcode = op;
    u.notify(m);
}

void note(KxifXupdater& u, quint16 reg, const QByteArray& data, qint32 result = 0)
{
    Message m;
    m.interfaceId = Iface;
    m.deviceId = Dev;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(data.constData());
    m.length = quint16(data.size());
    m.result = result;
    u.notify(m);
}

// The start carries no payload; the result is whatever the updater returns, be it its own answer
// or that of Links.
bool start(KxifXupdater& u)
{
    Message m;
    m.interfaceId = Iface;
    m.deviceId = Dev;
    m.registerId = R::UpdateStart;
    return u.setRequest(m);
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so no offer or running
// update is carried over from one to the next.
class TestKxifXupdater : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportsAfterIdentity_data();
    void reportsAfterIdentity();
    void devicesOwnNewerOfferWins();
    void unknownDevicePassesThrough();

private:
    // The device announces itself: product id 0xA042 and the version given.
    void identify(quint32 version);

    // The folder lasts for the whole run, while the file in it is written anew by each init.
    QTemporaryDir mDir;
    std::unique_ptr<XupUpdateFinder_Qt> mFinder;
    std::unique_ptr<KxifXupdater> mUpdater;
    Links mLinks;
    // How often the updater asked for a timer, which here stands for an update having been
    // started.
    int mTimers = 0;
};

void TestKxifXupdater::init()
{
    mLinks = Links();
    mTimers = 0;
    QFile f(mDir.filePath(QStringLiteral("a.xup")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xuptest::xml(xuptest::single(100)));
    // Closed before the finder is given the folder, so that the buffered content is on disk when
    // it looks.
    f.close();
    mFinder = std::make_unique<XupUpdateFinder_Qt>();
    mFinder->setPathInfos({{mDir.path(), false, false}});
    // The timer is only counted and its function never called, so a started update stays in
    // progress and a second start can be tried against it.
    mUpdater = std::make_unique<KxifXupdater>(
        *mFinder, [this](std::chrono::milliseconds, std::function<bool()>) { ++mTimers; }, nullptr);
    mUpdater->setPublisher(&mLinks);
    mUpdater->setSubscriber(&mLinks);
    // Both are only added here. The device's Connected is left to identify, so a test without it
    // has a device of unknown identity.
    ctrl(*mUpdater, 0, CtrlMessage::Added);
    ctrl(*mUpdater, Dev, CtrlMessage::Added);
}

void TestKxifXupdater::cleanup()
{
    // The updater was constructed on the finder, so it has to go first.
    mUpdater.reset();
    mFinder.reset();
}

void TestKxifXupdater::identify(quint32 version)
{
    ctrl(*mUpdater, Dev, CtrlMessage::Connected);
    // Low byte first after a leading zero: 42 a0 is product 0xA042.
    note(*mUpdater, R::ProductId, QByteArray::fromHex("0042a0fe"));
    // The finder's file names instance 0: its boot-loader version comes first.
    note(*mUpdater, R::UdfVersionInstance0, QByteArray::fromHex("05010000"));
    // A zero byte, then the version low byte first: 0x0301FF becomes 00 ff 01 03.
    QByteArray record(1, '\0');
    for (int i = 0; i < 3; ++i)
        record += char(quint8(version >> (8 * i)));
    note(*mUpdater, R::AppVersion, record);
}

// An offer is two bytes of flags, the running version and the offered one. The file holds
// 0x0365FF, sent as 00 ff 65 03. Without an offer the flags are zero and both versions read 00 ff
// ff ff, so the running version is not reported then.
void TestKxifXupdater::reportsAfterIdentity_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<QByteArray>("offer");
    QTest::newRow("older: mandatory without a decider") << 0x0301FFu
                                                        << QByteArray::fromHex("0300"
                                                                               "00ff0103"
                                                                               "00ff6503");
    QTest::newRow("same: nothing, reported all the same") << 0x0365FFu
                                                          << QByteArray::fromHex("0000"
                                                                                 "00ffffff"
                                                                                 "00ffffff");
}

void TestKxifXupdater::reportsAfterIdentity()
{
    QFETCH(uint, version);
    QFETCH(QByteArray, offer);
    identify(version);
    QCOMPARE(mLinks.lastUp(R::UpdateAvailable), offer);
    // The requests it made on the way: product id, the instance's boot-loader
    // version, the application version.
    QList<quint16> asked;
    for (const Sent& s : mLinks.down)
        if (!s.set)
            asked.append(s.reg);
    // Compared as a whole list, so a repeated request or another order fails too.
    QCOMPARE(asked, (QList<quint16>{R::ProductId, R::UdfVersionInstance0, R::AppVersion}));

    const bool offered = quint8(offer[0]) & 1;
    // From here on down holds only what the start causes, which lets the checks below use first()
    // and size().
    mLinks.down.clear();
    // True in both rows: either the updater took the start or Links answered it. The
    // acknowledgement tells which.
    QVERIFY(start(*mUpdater));
    QCOMPARE(mLinks.lastUp(R::Ack).isEmpty(), !offered);
    if (offered) {
        // Register 0x001A and 0xFFFF, both low byte first: the start was accepted, not yet
        // finished.
        QCOMPARE(mLinks.lastUp(R::Ack), QByteArray::fromHex("1a00ffff"));
        QCOMPARE(mTimers, 1);
        // Connect to the parent, then the engine's first request.
        QCOMPARE(mLinks.down.first().reg, R::Connect);
        QCOMPARE(mLinks.down.first().deviceId, quint16(0));
        QVERIFY(start(*mUpdater)); // taken while running, nothing more
        QCOMPARE(mTimers, 1);
    } else {
        // Passed on towards the device.
        QCOMPARE(mLinks.down.size(), 1);
        QCOMPARE(mLinks.down.first().reg, R::UpdateStart);
    }
}

void TestKxifXupdater::devicesOwnNewerOfferWins()
{
    identify(0x0301FF);
    // The updater's own offer has to be standing first, or there would be nothing for the device's
    // report to replace.
    QCOMPARE(quint8(mLinks.lastUp(R::UpdateAvailable)[0]), 0x03);
    // The device itself offers 3.66: its record goes up instead, and the
    // start is the device's.
    const QByteArray own = QByteArray::fromHex("0100"
                                               "00ff0103"
                                               "00ff6603");
    note(*mUpdater, R::UpdateAvailable, own);
    // Passed on byte for byte: the flags are the device's 01, not the updater's 03. Its 0x0366FF
    // is above the file's 0x0365FF.
    QCOMPARE(mLinks.lastUp(R::UpdateAvailable), own);
    mLinks.down.clear();
    start(*mUpdater);
    // No timer was asked for, so the updater began nothing although it had a file to offer.
    QCOMPARE(mTimers, 0);
    QCOMPARE(mLinks.down.size(), 1);
    QCOMPARE(mLinks.down.first().reg, R::UpdateStart);
}

void TestKxifXupdater::unknownDevicePassesThrough()
{
    Message m;
    // init announces interface 2 only, so nothing is known about this one.
    m.interfaceId = 9;
    m.deviceId = 1;
    m.registerId = R::UpdateStart;
    QVERIFY(mUpdater->setRequest(m));
    // The count is exact because adding the devices in init causes no traffic towards the hub.
    QCOMPARE(mLinks.down.size(), 1);
    // As long as a real record and with the offer bit set, yet it must go up unchanged, since the
    // updater has no offer of its own to weigh it against.
    const QByteArray ten(10, '\x01');
    m.registerId = R::UpdateAvailable;
    m.data = reinterpret_cast<const quint8*>(ten.constData());
    m.length = 10;
    mUpdater->notify(m);
    QCOMPARE(mLinks.lastUp(R::UpdateAvailable), ten);
}

QTEST_GUILESS_MAIN(TestKxifXupdater)
#include "tst_kxifxupdater.moc"
