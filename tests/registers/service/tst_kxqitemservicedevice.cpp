// One device service over the real item tree and a small register
// dictionary: its action queue, its own items, item writes and a recorded
// exchange with the device.
#include "platform/kxqitems/KxQuickItem.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/service/KxregItem.h"
#include "tests/registers/service/ServiceTestKit.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using KxIf::CtrlMessage;
using namespace servicetest;

namespace {

// Runs one device service against a FakeTransport that records what is sent, and checks both the
// order of the requests and the states of the items. init() brings the device up with its identity
// answered and then empties the record, so a test sees only its own traffic. Reads and writes
// enter the queue through get() and set() or through items, leave it in onePass(), and are
// answered with answer(). Setting accept to false makes the transport refuse, and onRequest runs
// test code in the middle of a request, which is how the queue is tested against changes made
// while it is sending.
constexpr quint8 Itf = 4;
constexpr quint16 Dev = 1;
// Lies in the solarcharger range of the service types, which gives the uid in recordedExchange()
// its type.
constexpr quint16 Pid = 0xA053;

// A global because a Qt message handler is a plain function and cannot carry a pointer to the test
// object.
QStringList gLog;

// What a charger's page binds, in the order it asks for them: two live
// values, then its settings.
const QStringList kPageDataSet{"/Dc/0/Voltage",         "/Dc/0/Current",
                               "/Settings/BatteryType", "/Settings/BatteryVoltage",
                               "/Settings/MaxCurrent",  "/Settings/AbsorptionVoltage",
                               "/Settings/FloatVoltage"};

// Takes messages of all types and prints none, so it may be installed only for the stretch being
// examined.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog.append(text);
}

} // namespace

class TestKxQItemServiceDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Action queue.
    void readsOfOnePassGoOutTogetherOnce();
    void writeClearsPendingReadsAndReadsBack();
    void writeOvertakesWaitingReads();
    void refusedRequestWaitsForReady_data();
    void refusedRequestWaitsForReady();
    void disconnectedDropsTheQueue();
    void pukBypassesTheQueue();
    void disconnectedInsideRequestStopsSending();
    void writeMadeInsideRequestIsSent();
    void removedInsideRequestIsSafe();
    void unansweredReadTimesOut();
    void answeredOrRefusedReadsDoNotTimeOut();
    void shownReadsGoFirst_data();
    void shownReadsGoFirst();
    void awaitedReadsGoAheadOfTheRest_data();
    void awaitedReadsGoAheadOfTheRest();

    // Device service.
    void connectionType_data();
    void connectionType();
    void connectingSetsProgress();
    void connectWriteSendsOnce();
    void updateWrites_data();
    void updateWrites();
    void localItemWriteStaysLocal();
    void recordedExchange();
    void itemsWithoutDeviceSendNothing();
    void resetOfOfflineItem();
    void secretsStayOutOfTheLog();

private:
    void addDevice(quint8 interfaceId = Itf, quint16 deviceId = Dev, quint16 pid = Pid);
    KxQItem* item(const QString& path) const;
    void get(ushort id) const;
    void set(ushort id, const QByteArray& data) const;
    void answer(quint16 reg, const QByteArray& payload, qint32 result = 0);
    KxQItem* itemGetQuiet(const QString& path) const;
    // The page's data set (kPageDataSet) bound on the device: its reads asked for.
    std::vector<std::unique_ptr<KxQuickItem>> pageDataSet() const;
    // What went out, in order: "w EDF0", "r ED8D".
    QStringList sentRequests() const;

    // Outlives mService, which is declared later and holds a pointer to it.
    FakeTransport mTransport;
    KxregDictionary mDictionary;
    std::unique_ptr<KxQItemService> mService;
    // Not owned. It points to the device addDevice() set up last, and dangles after a Removed for
    // that device until cleanup() clears it.
    KxQItemServiceDevice* mDevice = nullptr;
    // What the "xup" updater of init() was called with, in order.
    QList<std::pair<KxIf::Address, QByteArray>> mUpdates;
};

// Takes the requests to all devices together, whichever they went to. Register numbers are not
// padded, so 0x0060 would read "w 60".
QStringList TestKxQItemServiceDevice::sentRequests() const
{
    QStringList sent;
    for (const Request& r : std::as_const(mTransport.requests))
        sent.append(QLatin1String(r.write ? "w " : "r ") +
                    QString::number(r.registerId, 16).toUpper());
    return sent;
}

void TestKxQItemServiceDevice::initTestCase()
{
    // secretsStayOutOfTheLog() switches this category on for a while and must set the same rule
    // again.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.registers.*.debug=false"));
    mDictionary = loadFixtureDictionary();
    // Stops the whole run here if the fixture did not load. Otherwise the tests would fail later
    // on items that have no register.
    QVERIFY(mDictionary.path(QStringLiteral("/Dc/0/Voltage")));
}

void TestKxQItemServiceDevice::init()
{
    mTransport = FakeTransport();
    mTransport.name = QStringLiteral("kxdirect_ttyUSB0");
    // What the interface answers for its own product id. connectionType() puts other values here.
    mTransport.interfaceProductId = 0xFE00;
    mUpdates.clear();
    KxQItemService::Updaters updaters;
    // The updater writes into this test object, which outlives the service that init() hands it
    // to.
    updaters.insert(QStringLiteral("xup"), [this](KxIf::Address address, const QByteArray& bytes) {
        mUpdates.append({address, bytes});
    });
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary, updaters);
    mService->setPublisher(&mTransport);
    addDevice();
    QVERIFY(mDevice && mDevice->serviceItem());
    // Drops the identity reads made while the device came up, so counts and positions in the tests
    // start from zero.
    mTransport.requests.clear();
}

void TestKxQItemServiceDevice::cleanup()
{
    // Cleared before the service goes down: a test's callback may hold a reference to a local
    // variable of a function that has already returned.
    mTransport.onRequest = nullptr;
    mService.reset();
    mDevice = nullptr;
    clearTree();
}

void TestKxQItemServiceDevice::addDevice(quint8 interfaceId, quint16 deviceId, quint16 pid)
{
    // A known interface is not added again, since that would replace the devices it already has.
    if (mService->interfaceName(interfaceId).isNull())
        mService->notify(ctrl(interfaceId, 0, CtrlMessage::Added));
    mService->notify(ctrl(interfaceId, deviceId, CtrlMessage::Added));
    // Lets the identity reads go out before they are answered. Without this pass they would be
    // left for the first pass of the test and mix with its requests.
    onePass();
    // The product id gives the device its uid and service item; the text in 0x010A comes back as
    // /Serial.
    notifyRegister(*mService, interfaceId, deviceId, 0x0100, productIdPayload(pid));
    notifyRegister(*mService, interfaceId, deviceId, 0x0109, le(0x1234, 8));
    notifyRegister(*mService, interfaceId, deviceId, 0x010A, QByteArray("HQ2311ABCDE"));
    mDevice = mService->device(interfaceId, deviceId);
}

KxQItem* TestKxQItemServiceDevice::item(const QString& path) const
{
    // Creates the item if it is missing, and creating one that belongs to a register also queues
    // its read. Use itemGetQuiet() where that would disturb the test.
    return mDevice->serviceItem()->itemGetOrCreate(path);
}

KxQItem* TestKxQItemServiceDevice::itemGetQuiet(const QString& path) const
{
    // Looks up without creating, so it adds no read. Null if the path does not exist yet.
    return mDevice->serviceItem()->itemGet(path);
}

std::vector<std::unique_ptr<KxQuickItem>> TestKxQItemServiceDevice::pageDataSet() const
{
    std::vector<std::unique_ptr<KxQuickItem>> dataSet;
    for (const QString& path : kPageDataSet) {
        // Binding happens in the order of kPageDataSet, which fixes the order of the reads and
        // makes the index of a path also the index of its KxQuickItem. The caller keeps the vector
        // until the pass is over.
        dataSet.push_back(std::make_unique<KxQuickItem>());
        dataSet.back()->setUid(mDevice->uid() + path);
    }
    return dataSet;
}

void TestKxQItemServiceDevice::get(ushort id) const
{
    // Called by name through the meta-object and run at once. If the method is renamed or takes
    // another type, invokeMethod returns false and the QVERIFY reports it. It leaves only this
    // helper, though; the calling test runs on.
    QVERIFY(QMetaObject::invokeMethod(mDevice, "addGetAction", Qt::DirectConnection,
                                      Q_ARG(ushort, id)));
}

void TestKxQItemServiceDevice::set(ushort id, const QByteArray& data) const
{
    // Goes past the items: the data is the register's content already encoded, and no item turns
    // to Storing.
    QVERIFY(QMetaObject::invokeMethod(mDevice, "addSetAction", Qt::DirectConnection,
                                      Q_ARG(ushort, id), Q_ARG(QByteArray, data)));
}

void TestKxQItemServiceDevice::answer(quint16 reg, const QByteArray& payload, qint32 result)
{
    // Comes in through the service, as from the hub, and for the one device Itf/Dev. A result
    // other than 0 tells that the register could not be read.
    notifyRegister(*mService, Itf, Dev, reg, payload, result);
}

// ---------------------------------------------------------------------------

void TestKxQItemServiceDevice::readsOfOnePassGoOutTogetherOnce()
{
    get(0xED8D);
    get(0xED8D);
    get(0xEDF7);
    // Two and not three: a register whose read is pending is not queued a second time.
    QCOMPARE(mDevice->pendingActions().size(), 2);
    QVERIFY(mTransport.requests.isEmpty()); // not before the next pass
    onePass();
    QCOMPARE(mTransport.reads(Dev), (QList<quint16>{0xED8D, 0xEDF7}));

    // Still unanswered: asking again sends nothing.
    get(0xED8D);
    onePass();
    // A read counts as pending until it is answered, not just until it is sent.
    QCOMPARE(mTransport.requests.size(), 2);
    // The answer ends the wait.
    answer(0xED8D, le(1280, 2));
    get(0xED8D);
    onePass();
    QCOMPARE(mTransport.reads(Dev), (QList<quint16>{0xED8D, 0xEDF7, 0xED8D}));
}

void TestKxQItemServiceDevice::writeClearsPendingReadsAndReadsBack()
{
    get(0xED8D);
    get(0xEDF7);
    set(0xEDF0, le(450, 2));
    get(0xED8D); // pending reads were emptied by the write
    set(0xEDF1, QByteArray(1, '\x02'));
    // The writes, each with its read-back, in the order made, ahead of the
    // reads that were waiting.
    const QList<KxQItemServiceDevice::Action>& actions = mDevice->pendingActions();
    QStringList queued;
    for (const KxQItemServiceDevice::Action& a : actions)
        queued.append(QLatin1String(a.kind ? "w " : "r ") +
                      QString::number(a.registerId, 16).toUpper());
    const QStringList expected{"w EDF0", "r EDF0", "w EDF1", "r EDF1",
                               "r ED8D", "r EDF7", "r ED8D"};
    // ED8D is there twice because the first write cleared the set of pending reads but not the
    // queue. The second write goes behind the first one's read-back and ahead of the older reads.
    QCOMPARE(queued, expected);
    QCOMPARE(actions[0].data, le(450, 2));

    onePass();
    // Compared with the size of the expected list, as the queue behind the reference has been sent
    // by now.
    QCOMPARE(mTransport.requests.size(), expected.size());
    QCOMPARE(mTransport.requests[0].write, true);
    QCOMPARE(mTransport.requests[0].data, le(450, 2));
    QCOMPARE(mTransport.requests[0].interfaceId, Itf);
    QCOMPARE(mTransport.requests[0].deviceId, Dev);
    // A read carries no data; only the two writes do.
    QVERIFY(mTransport.requests[1].data.isEmpty());
    QCOMPARE(mTransport.requests[2].data, QByteArray(1, '\x02'));
}

// A line that takes one request at a time: a write made while reads wait
// goes out right after the request on the line, and one made while the
// first write waits goes after it.
void TestKxQItemServiceDevice::writeOvertakesWaitingReads()
{
    // A refused request stays in the queue, and the device sends nothing more until it is told to
    // go on.
    mTransport.accept = false;
    for (ushort id : {ushort(0xED8D), ushort(0xEDF7), ushort(0xEDF6)})
        get(id);
    onePass();
    QCOMPARE(mTransport.requests.size(), 1); // refused: the line is busy
    set(0xEDF0, le(450, 2));
    set(0xEDAB, QByteArray(1, '\x01'));
    onePass();

    mTransport.accept = true;
    mTransport.requests.clear();
    // Ready ends the wait that the refusal began; a pass alone would not.
    mDevice->notify(ctrl(Itf, Dev, CtrlMessage::Ready));
    onePass();
    QStringList sent;
    for (const Request& r : std::as_const(mTransport.requests))
        sent.append(QLatin1String(r.write ? "w " : "r ") +
                    QString::number(r.registerId, 16).toUpper());
    // The refused read of ED8D was never taken off the queue. It is sent again, behind both writes
    // and their read-backs.
    QCOMPARE(sent,
             (QStringList{"w EDF0", "r EDF0", "w EDAB", "r EDAB", "r ED8D", "r EDF7", "r EDF6"}));
}

void TestKxQItemServiceDevice::refusedRequestWaitsForReady_data()
{
    // Any of these three messages has to set a waiting device going again.
    QTest::addColumn<int>("opcode");
    QTest::newRow("Ready") << int(CtrlMessage::Ready);
    QTest::newRow("Connected") << int(CtrlMessage::Connected);
    QTest::newRow("Added") << int(CtrlMessage::Added);
}

void TestKxQItemServiceDevice::refusedRequestWaitsForReady()
{
    QFETCH(int, opcode);
    mTransport.accept = false;
    get(0xED8D);
    get(0xEDF7);
    onePass();
    QCOMPARE(mTransport.reads(Dev), QList<quint16>{0xED8D});
    // The refusal itself makes the device not ready; no message from the hub is needed for that.
    QVERIFY(!mDevice->isReady());

    // Nothing more goes to the device, however often the queue is kicked.
    get(0xEDF6);
    onePass();
    onePass();
    // The new read of EDF6 was queued, but neither it nor the refused one was tried.
    QCOMPARE(mTransport.requests.size(), 1);
    // Other devices on the interface are not held back.
    mService->notify(ctrl(Itf, 2, CtrlMessage::Added));
    onePass();
    // The transport still refuses, so device 2 gets as far as the first of its identity reads.
    // That it sends at all shows that the waiting is kept per device.
    QCOMPARE(mTransport.reads(2).size(), 1);

    mTransport.accept = true;
    mTransport.requests.clear();
    // Handed to the device itself, because the service does work of its own on an Added for a
    // device it knows.
    mDevice->notify(ctrl(Itf, Dev, CtrlMessage::Opcode(opcode)));
    onePass();
    // The refused read keeps its place at the front, and the one asked for during the wait comes
    // last.
    QCOMPARE(mTransport.reads(Dev), (QList<quint16>{0xED8D, 0xEDF7, 0xEDF6}));
    QVERIFY(mDevice->pendingActions().isEmpty());
}

void TestKxQItemServiceDevice::disconnectedDropsTheQueue()
{
    mTransport.accept = false;
    get(0xED8D);
    get(0xEDF7);
    get(0xEDF6);
    onePass();
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Disconnected));
    QVERIFY(mDevice->pendingActions().isEmpty());
    // The pending set has to go along with the queue. If it stayed, the three registers would
    // count as asked for and could not be read again.
    QVERIFY(mDevice->pendingReads().isEmpty());

    mTransport.accept = true;
    mTransport.requests.clear();
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Connected));
    onePass();
    // Connected brings nothing back that Disconnected dropped.
    QVERIFY(mTransport.requests.isEmpty());
    get(0xED8D); // no longer pending
    onePass();
    QCOMPARE(mTransport.reads(Dev), QList<quint16>{0xED8D});
}

void TestKxQItemServiceDevice::shownReadsGoFirst_data()
{
    // Paths in the order in which they get a viewer, which need not be the order they were asked
    // in.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("writeFirst");
    // The whole expected traffic in order, so a read that is lost or sent twice fails a row too.
    QTest::addColumn<QStringList>("sent");
    const QStringList none;
    // The baseline for the other rows: the registers in the order of kPageDataSet, from ED8D for
    // /Dc/0/Voltage to EDF6 for /Settings/FloatVoltage.
    QTest::newRow("nothing shown: as asked")
        << none << false
        << QStringList{"r ED8D", "r ED8F", "r EDF1", "r EDEF", "r EDF0", "r EDF7", "r EDF6"};
    // Asked for by the data set before the rows showed them.
    QTest::newRow("shown after being asked")
        << QStringList{"/Settings/FloatVoltage", "/Settings/AbsorptionVoltage"} << false
        << QStringList{"r EDF7", "r EDF6", "r ED8D", "r ED8F", "r EDF1", "r EDEF", "r EDF0"};
    // Five reads are shown and two are not. After EDF1, EDEF and EDF0 the oldest unshown read,
    // ED8D, gets a turn; then come the last two shown, EDF7 and EDF6, and ED8F ends the list.
    // Without that turn a page with many rows would hold the others back until all of its own were
    // read.
    QTest::newRow("an older read after every third shown")
        << QStringList{"/Settings/BatteryType", "/Settings/BatteryVoltage", "/Settings/MaxCurrent",
                       "/Settings/AbsorptionVoltage", "/Settings/FloatVoltage"}
        << false
        << QStringList{"r EDF1", "r EDEF", "r EDF0", "r ED8D", "r EDF7", "r EDF6", "r ED8F"};
    // The shown read of EDF7 may pass the read-back of EDAB, but not the write itself.
    QTest::newRow("never past a write")
        << QStringList{"/Settings/AbsorptionVoltage"} << true
        << QStringList{"w EDAB", "r EDF7", "r EDAB", "r ED8D", "r ED8F",
                       "r EDF1", "r EDEF", "r EDF0", "r EDF6"};
}

// The rows of the page in view (KxQuickItem::addViewer) have their values
// read before what a page's data set asked for that nobody sees.
void TestKxQItemServiceDevice::shownReadsGoFirst()
{
    QFETCH(QStringList, shown);
    QFETCH(bool, writeFirst);
    QFETCH(QStringList, sent);
    // Written before the data set is bound, so its reads line up behind the write and its
    // read-back.
    if (writeFirst)
        set(0xEDAB, QByteArray(1, '\x01'));
    const std::vector<std::unique_ptr<KxQuickItem>> dataSet = pageDataSet();
    // Only paths from kPageDataSet can be used here: for another one indexOf() gives -1, which
    // at() answers with an exception.
    for (const QString& path : shown)
        dataSet.at(size_t(kPageDataSet.indexOf(path)))->addViewer();
    onePass();

    // Shown reads keep the order they had in the queue. In the row that shows FloatVoltage before
    // AbsorptionVoltage, EDF7 still goes before EDF6.
    QCOMPARE(sentRequests(), sent);
}

void TestKxQItemServiceDevice::awaitedReadsGoAheadOfTheRest_data()
{
    // "page /path" or "user /path", in the order awaited.
    QTest::addColumn<QStringList>("awaited");
    // These get their viewer before anything is awaited, whatever the row's name suggests about
    // the order.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("writeFirst");
    QTest::addColumn<QStringList>("sent");
    const QStringList none;
    // Asked for by a page's data set before a page waits for two of them.
    QTest::newRow("in the order awaited")
        << QStringList{"page /Settings/FloatVoltage", "page /Settings/BatteryType"} << none << false
        << QStringList{"r EDF6", "r EDF1", "r ED8D", "r ED8F", "r EDEF", "r EDF0", "r EDF7"};
    // A row on screen passes them (the user looks at it), nothing else does.
    QTest::newRow("behind the shown, ahead of the rest")
        << QStringList{"page /Settings/MaxCurrent", "page /Settings/BatteryVoltage",
                       "page /Settings/AbsorptionVoltage", "page /Settings/FloatVoltage"}
        << QStringList{"/Dc/0/Current"} << false
        << QStringList{"r ED8F", "r EDF0", "r EDEF", "r EDF7", "r EDF6", "r ED8D", "r EDF1"};
    // The data set's reads are older than the write here. The user's ED8F follows directly on the
    // read-back, then the shown EDF6, then the rest as first asked. Each of the seven registers is
    // expected once, although the write made them free to be queued again.
    QTest::newRow("after a write and its read-back")
        << QStringList{"user /Dc/0/Current"} << QStringList{"/Settings/FloatVoltage"} << true
        << QStringList{"w EDAB", "r EDAB", "r ED8F", "r EDF6", "r ED8D",
                       "r EDF1", "r EDEF", "r EDF0", "r EDF7"};
    // The user's preview does not wait for what a page waits for.
    QTest::newRow("the user's before a page's")
        << QStringList{"page /Settings/FloatVoltage", "page /Settings/BatteryType",
                       "user /Settings/MaxCurrent", "user /Settings/FloatVoltage"}
        << none << false
        << QStringList{"r EDF0", "r EDF6", "r EDF1", "r ED8D", "r ED8F", "r EDEF", "r EDF7"};
    // Awaited again: asked once, in place.
    QTest::newRow("awaited twice")
        << QStringList{"page /Settings/FloatVoltage", "page /Settings/BatteryType",
                       "page /Settings/FloatVoltage"}
        << none << false
        << QStringList{"r EDF6", "r EDF1", "r ED8D", "r ED8F", "r EDEF", "r EDF0", "r EDF7"};
}

// A reader that waits for a value before going on (KxQItem::awaitValue: the
// user for a file's preview, a page before it shows) has it read before
// everything a page merely asked for: the user's with the writes, a page's
// right after them and the rows on screen.
void TestKxQItemServiceDevice::awaitedReadsGoAheadOfTheRest()
{
    QFETCH(QStringList, awaited);
    QFETCH(QStringList, shown);
    QFETCH(bool, writeFirst);
    QFETCH(QStringList, sent);
    const std::vector<std::unique_ptr<KxQuickItem>> dataSet = pageDataSet();
    // After the reads were asked for: the write leaves them queued twice.
    if (writeFirst)
        set(0xEDAB, QByteArray(1, '\x01'));
    // Viewers come first and awaits second, all before the pass, so it is the queue that has to
    // sort them out.
    for (const QString& path : shown)
        dataSet.at(size_t(kPageDataSet.indexOf(path)))->addViewer();
    for (const QString& entry : awaited) {
        // "page /Settings/FloatVoltage" splits into the waiter and the path, so a path in these
        // rows must not contain a space.
        const QStringList parts = entry.split(u' ');
        // The item is there because the data set has bound it. A path outside kPageDataSet would
        // give null here.
        itemGetQuiet(parts.at(1))
            ->awaitValue(parts.at(0) == QLatin1String("user") ? KxQItem::Waiter::User
                                                              : KxQItem::Waiter::Page);
    }
    onePass();

    // Awaited reads go in the order awaited, unlike shown ones. A stronger waiter moves a read up:
    // FloatVoltage, awaited by a page and later by the user, goes out as EDF6 right after the
    // user's EDF0 and before the page's EDF1. The turn that an older read gets after three shown
    // ones does not apply either: EDF0, EDEF, EDF7 and EDF6 go out in one run.
    QCOMPARE(sentRequests(), sent);
}

void TestKxQItemServiceDevice::pukBypassesTheQueue()
{
    mTransport.accept = false;
    get(0xED8D);
    onePass();
    // The device is now stuck behind a refused read, a state in which a queued request would not
    // be sent.
    QVERIFY(!mDevice->isReady());
    mTransport.requests.clear();

    get(0xEC11);
    set(0xEC11, QByteArray("424242"));
    // Both are out without a pass and although the device is not ready. The write gets no
    // read-back, or there would be a third request.
    QCOMPARE(mTransport.requests.size(), 2);
    QCOMPARE(mTransport.requests[0].write, false);
    QCOMPARE(mTransport.requests[0].registerId, quint16(0xEC11));
    QCOMPARE(mTransport.requests[1].write, true);
    QCOMPARE(mTransport.requests[1].data, QByteArray("424242"));
    // What waits is still the read of ED8D alone: the direct requests entered neither the queue
    // nor the pending set.
    QCOMPARE(mDevice->pendingActions().size(), 1);
    QCOMPARE(mDevice->pendingReads(), QSet<ushort>{0xED8D});
}

void TestKxQItemServiceDevice::disconnectedInsideRequestStopsSending()
{
    // The message arrives while the device is still inside its first send, so the queue is emptied
    // under the loop working on it.
    mTransport.onRequest = [this](const Request&) {
        mService->notify(ctrl(Itf, Dev, CtrlMessage::Disconnected));
    };
    get(0xED8D);
    get(0xEDF7);
    get(0xEDF6);
    onePass();
    // After the call returns the loop must look at the queue again rather than go on to the second
    // and third read.
    QCOMPARE(mTransport.requests.size(), 1);
    QVERIFY(mDevice->pendingActions().isEmpty());
    QVERIFY(!mDevice->isReady());
}

// A transport that holds the value answers inside the request, and a page
// may write in its answer's handler: the write lands ahead of the read on
// its way, which must still be the one taken off the queue.
void TestKxQItemServiceDevice::writeMadeInsideRequestIsSent()
{
    // The callback runs for the new write and its read-back as well; the flag keeps it to a single
    // write.
    bool written = false;
    mTransport.onRequest = [this, &written](const Request& r) {
        if (!r.write && r.registerId == 0xEDF7 && !written) {
            written = true;
            set(0xEDF0, le(450, 2));
        }
    };
    get(0xED8D);
    get(0xEDF7);
    get(0xEDF6);
    onePass();
    QStringList sent;
    for (const Request& r : std::as_const(mTransport.requests))
        sent.append(QLatin1String(r.write ? "w " : "r ") +
                    QString::number(r.registerId, 16).toUpper());
    // EDF7 is there once and EDF6 is not lost. Taking off whatever stands at the front after the
    // call would have dropped the new write and sent EDF7 again.
    QCOMPARE(sent, (QStringList{"r ED8D", "r EDF7", "w EDF0", "r EDF0", "r EDF6"}));
    QVERIFY(mDevice->pendingActions().isEmpty());
}

void TestKxQItemServiceDevice::removedInsideRequestIsSafe()
{
    // Tells at the end whether the device has been deleted; mDevice itself must not be used after
    // the pass.
    QPointer<KxQItemServiceDevice> device = mDevice;
    mTransport.onRequest = [this](const Request&) {
        // Removes the very device whose send is on the call stack, so its code may not touch its
        // members once the request has returned.
        mService->notify(ctrl(Itf, Dev, CtrlMessage::Removed));
    };
    get(0xED8D);
    get(0xEDF7);
    onePass();
    QCOMPARE(mTransport.requests.size(), 1);
    QVERIFY(!device);
}

void TestKxQItemServiceDevice::unansweredReadTimesOut()
{
    // Short enough to run out well within the 2000 ms allowed below.
    mDevice->setReadTimeout(100);
    KxQItem* voltage = item(QStringLiteral("/Dc/0/Voltage"));
    // The watcher matters for the second half: reset() asks the device again only for a watched
    // item.
    voltage->addWatcher();
    onePass();
    QCOMPARE(mTransport.reads(Dev), QList<quint16>{0xED8D});
    QVERIFY(mDevice->pendingReads().contains(0xED8D));

    // Keeps the event loop running while it waits, which the timeout needs in order to fire.
    QTRY_COMPARE_WITH_TIMEOUT(voltage->state(), KxQItem::Offline, 2000);
    // If the register stayed pending after the timeout, no later read of it could be queued.
    QVERIFY(!mDevice->pendingReads().contains(0xED8D));
    // The register is free again: a fresh request goes out.
    static_cast<KxregItem*>(voltage)->reset();
    onePass();
    QCOMPARE(mTransport.reads(Dev), (QList<quint16>{0xED8D, 0xED8D}));
    answer(0xED8D, le(1280, 2));
    QCOMPARE(voltage->state(), KxQItem::Synchronized);
}

void TestKxQItemServiceDevice::answeredOrRefusedReadsDoNotTimeOut()
{
    mDevice->setReadTimeout(100);
    // Answered inside the request, as a transport that holds the value does.
    mTransport.onRequest = [this](const Request& r) {
        // Only EDF7 is answered while its request is still being made. EDF6 is answered after the
        // pass, so both moments are covered.
        if (r.registerId == 0xEDF7)
            answer(0xEDF7, le(1440, 2));
    };
    // Creating the items is enough to queue their reads; no watcher is needed.
    KxQItem* absorption = item(QStringLiteral("/Settings/AbsorptionVoltage"));
    KxQItem* floatVoltage = item(QStringLiteral("/Settings/FloatVoltage"));
    onePass();
    answer(0xEDF6, le(1380, 2));
    QCOMPARE(absorption->state(), KxQItem::Synchronized);
    QCOMPARE(floatVoltage->state(), KxQItem::Synchronized);

    // Refused: still queued, waiting for the transport, not for the clock.
    mTransport.onRequest = nullptr;
    mTransport.accept = false;
    KxQItem* current = item(QStringLiteral("/Dc/0/Current"));
    onePass();
    // Three times the read timeout, so a clock left running for any of these reads would have
    // fired by now.
    QTest::qWait(300);
    // Had the answer inside the request not ended the wait, this item would have gone Offline.
    QCOMPARE(absorption->state(), KxQItem::Synchronized);
    QCOMPARE(floatVoltage->state(), KxQItem::Synchronized);
    // Idle and not Offline: the refused read has not failed, it is still waiting its turn.
    QCOMPARE(current->state(), KxQItem::Idle);
    QVERIFY(mDevice->pendingReads().contains(0xED8F));
    QCOMPARE(mDevice->pendingActions().size(), 1);
}

void TestKxQItemServiceDevice::connectionType_data()
{
    QTest::addColumn<QString>("interfaceText");
    QTest::addColumn<int>("interfacePid");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("connection");
    // The connection comes from the interface's product id, and for 0xFE00 and 0xFEFE from its
    // name as well: ttyUSB in any case of letters means USB, while ttyS0 means Serial.
    QTest::newRow("usb") << "kxdirect_ttyUSB0" << 0xFE00 << true << "USB";
    QTest::newRow("usb any case") << "kxdirect_ttyusb3" << 0xFE00 << true << "USB";
    QTest::newRow("serial") << "kxdirect__dev_ttyS0" << 0xFE00 << true << "Serial";
    QTest::newRow("serial stack") << "kxdirect__dev_ttyS0" << 0xFEFE << true << "Serial";
    QTest::newRow("serial stack usb") << "kxdirect__dev_ttyUSB1" << 0xFEFE << true << "USB";
    QTest::newRow("bluetooth") << "ble" << 0xFE01 << true << "Bluetooth";
    QTest::newRow("mqtt") << "mqtt_local" << 0xFE03 << true << "MQTT";
    QTest::newRow("network") << "mbudp" << 0xFE04 << true << "ModbusUdp";
    QTest::newRow("other") << "xyz" << 0xFE07 << true << "Unknown";
    // Without an answer there is no product id to go by. The 0xFE00 in this row is set on the
    // transport but never delivered.
    QTest::newRow("no answer") << "xyz" << 0xFE00 << false << "Unknown";
}

void TestKxQItemServiceDevice::connectionType()
{
    QFETCH(QString, interfaceText);
    QFETCH(int, interfacePid);
    QFETCH(bool, answers);
    QFETCH(QString, connection);
    // Set after init(), so it does not touch interface 4, which already has its name; interface 7
    // below is added with the new one.
    mTransport.name = interfaceText;
    mTransport.interfaceProductId = quint16(interfacePid);
    if (!answers) {
        // The name is read before; only the product id goes unanswered.
        mService->notify(ctrl(7, 0, CtrlMessage::Added));
        mTransport.answerReads = false;
    }
    // In the row without an answer interface 7 is already known, so this sends no second Added for
    // it. mDevice now points to the device on interface 7, and that is where itemGetQuiet() looks.
    addDevice(7, 1, Pid);
    KxQItem* type = itemGetQuiet(QStringLiteral("/Mgmt/Connection"));
    QVERIFY(type);
    QCOMPARE(type->getLocalValue(), QVariant(connection));
    QCOMPARE(type->state(), KxQItem::Synchronized);
}

void TestKxQItemServiceDevice::connectingSetsProgress()
{
    CtrlMessage connecting = ctrl(Itf, Dev, CtrlMessage::Connecting);
    // The first payload byte is a percentage, while the item holds a fraction: 37 becomes 0.37.
    connecting.payload[0] = 37;
    mService->notify(connecting);
    KxQItem* progress = itemGetQuiet(QStringLiteral("ConnectionProgress"));
    QCOMPARE(progress->getLocalValue(), QVariant(0.37));
    QCOMPARE(progress->state(), KxQItem::Synchronized);

    mService->notify(ctrl(Itf, Dev, CtrlMessage::Connected));
    // Connected completes the progress on its own, without a last Connecting message at 100.
    QCOMPARE(progress->getLocalValue(), QVariant(1.0));
    QCOMPARE(itemGetQuiet(QStringLiteral("Connected"))->getLocalValue(), QVariant(true));
    // Connect follows the device's state too, although nobody has written it here.
    QCOMPARE(itemGetQuiet(QStringLiteral("Connect"))->getLocalValue(), QVariant(true));
}

void TestKxQItemServiceDevice::connectWriteSendsOnce()
{
    KxQItem* connect = itemGetQuiet(QStringLiteral("/Connect"));
    QVERIFY(connect);
    QCOMPARE(connect->setValue(true), 0);
    // The second write of the same value is accepted but must not send another connect request.
    QCOMPARE(connect->setValue(true), 0);
    // Checked without a pass, so the request goes out directly and not through the queue.
    QCOMPARE(mTransport.writes(Dev), QList<quint16>{0x0060});
    QCOMPARE(mTransport.requests[0].data, QByteArray(1, '\x01'));
    QCOMPARE(connect->getLocalValue(), QVariant(true));
    // Asking to connect starts the progress again from 0, before the device has reported anything.
    QCOMPARE(itemGetQuiet(QStringLiteral("ConnectionProgress"))->getLocalValue(), QVariant(0.0));
    QCOMPARE(itemGetQuiet(QStringLiteral("Disconnected"))->getLocalValue(), QVariant(false));

    connect->setValue(false);
    QCOMPARE(mTransport.writes(Dev), (QList<quint16>{0x0060, 0x0060}));
    QCOMPARE(mTransport.requests[1].data, QByteArray(1, '\x00'));
    // Reading a local item asks the device nothing.
    static_cast<KxregItem*>(connect)->reset();
    connect->getValue();
    onePass();
    // Still the two writes from above: neither reset() nor getValue() has queued a read.
    QCOMPARE(mTransport.requests.size(), 2);
}

void TestKxQItemServiceDevice::updateWrites_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    // Whether the "xup" updater of init() must get the bytes.
    QTest::addColumn<bool>("receiverCalled");
    QVariantMap xup{{QStringLiteral("updater"), QStringLiteral("xup")},
                    {QStringLiteral("content"), QByteArray("\x01\x02\x03", 3)}};
    QVariantMap unknown{{QStringLiteral("updater"), QStringLiteral("zzz")},
                        {QStringLiteral("content"), QByteArray("abc")}};
    QTest::newRow("start") << "/Update/Start" << QVariant(true) << false;
    QTest::newRow("contents") << "/Update/Contents" << QVariant(xup) << true;
    // No updater is registered under "zzz". The row shows that the write still ends cleanly for
    // the item.
    QTest::newRow("unknown updater") << "/Update/Contents" << QVariant(unknown) << false;
}

void TestKxQItemServiceDevice::updateWrites()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(bool, receiverCalled);
    // Only this row brings the message. Expecting it in the others would fail them, and it has to
    // be announced before the write that causes it.
    if (QTest::currentDataTag() == QByteArray("unknown updater"))
        QTest::ignoreMessage(QtCriticalMsg, "[QISRVD] Updater zzz NOT found");
    KxQItem* update = itemGetQuiet(path);
    QVERIFY(update);
    update->setValue(value);
    // The item goes back to 0 and does not keep what was written, so the update's content does not
    // stay in the tree.
    QCOMPARE(update->getLocalValue(), QVariant(0));
    // Synchronized and not Storing, as no read-back will come that could end a Storing state.
    QCOMPARE(update->state(), KxQItem::Synchronized);
    // The start goes out at once, not through the queue, and without payload.
    QCOMPARE(mTransport.writes(Dev), QList<quint16>{0x001A});
    QVERIFY(mTransport.requests[0].data.isEmpty());
    // In the "unknown updater" row the start has gone out all the same, but nobody has received
    // the content.
    QCOMPARE(mUpdates.size(), receiverCalled ? 1 : 0);
    if (receiverCalled) {
        QCOMPARE(mUpdates[0].first, (KxIf::Address{Itf, Dev}));
        QCOMPARE(mUpdates[0].second, QByteArray("\x01\x02\x03", 3));
    }
}

void TestKxQItemServiceDevice::localItemWriteStaysLocal()
{
    // The item is kept by the service and has no register behind it, so creating it queues no
    // read.
    KxQItem* favorite = item(QStringLiteral("/IsFavorite"));
    favorite->setValue(true);
    QCOMPARE(favorite->getLocalValue(), QVariant(true));
    QCOMPARE(favorite->state(), KxQItem::Synchronized);
    onePass();
    // Neither a write nor a read-back, even after the pass in which queued actions would leave.
    QVERIFY(mTransport.requests.isEmpty());
}

void TestKxQItemServiceDevice::recordedExchange()
{
    const QString uid = QStringLiteral("com.duraraverodiz.solarcharger.kxdirect_ttyUSB0_4_00001");
    QCOMPARE(mDevice->uid(), uid);
    // Already there from init(), which answered the identity registers before the test began.
    QCOMPARE(itemGetQuiet(QStringLiteral("/ProductId"))->state(), KxQItem::Synchronized);
    QCOMPARE(itemGetQuiet(QStringLiteral("/Serial"))->getLocalValue(),
             QVariant(QStringLiteral("HQ2311ABCDE")));

    // A page binds its items: each register is asked for once, in one pass.
    KxQItem* voltage = KxQItems::getRoot()->itemGetOrCreate(uid + QStringLiteral("/Dc/0/Voltage"));
    KxQItem* current = item(QStringLiteral("/Dc/0/Current"));
    KxQItem* maxCurrent = item(QStringLiteral("/Settings/MaxCurrent"));
    KxQItem* name = item(QStringLiteral("/CustomName"));
    for (KxQItem* i : {voltage, current, maxCurrent, name})
        i->addWatcher();
    // A further request for a value that is already being asked for must not add a read.
    voltage->getValue();
    onePass();
    // In the order the items were created, each once, although creating, watching and getValue()
    // all ask for the value.
    QCOMPARE(mTransport.reads(Dev), (QList<quint16>{0xED8D, 0xED8F, 0xEDF0, 0x0120}));

    answer(0xED8D, le(1280, 2));
    // A negative value in two bytes: -15 is sent as 65521 and has to be read back as signed, which
    // at a tenth per step gives -1.5. Read as unsigned it would be 6552.1.
    answer(0xED8F, le(quint16(-15), 2));
    answer(0xEDF0, le(300, 2));
    answer(0x0120, QByteArray("Boat"));
    QCOMPARE(voltage->state(), KxQItem::Synchronized);
    // The raw 1280 is scaled by a hundredth. The result is a floating point number, hence the
    // fuzzy comparison.
    QVERIFY(qFuzzyCompare(voltage->getLocalValue().toDouble(), 12.8));
    QVERIFY(qFuzzyCompare(current->getLocalValue().toDouble(), -1.5));
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 30.0));
    QCOMPARE(name->getLocalValue().toString(), QStringLiteral("Boat"));

    // A write: Storing, the encoded register, then its read-back.
    mTransport.requests.clear();
    maxCurrent->setValue(45.0);
    // Set at once by the write, before anything has been sent.
    QCOMPARE(maxCurrent->state(), KxQItem::Storing);
    onePass();
    QCOMPARE(mTransport.requests.size(), 2);
    QCOMPARE(mTransport.requests[0].write, true);
    QCOMPARE(mTransport.requests[0].registerId, quint16(0xEDF0));
    // The way back through the scale: 45.0 at a tenth per step is 450.
    QCOMPARE(mTransport.requests[0].data, le(450, 2));
    QCOMPARE(mTransport.requests[1].write, false);
    QCOMPARE(mTransport.requests[1].registerId, quint16(0xEDF0));
    answer(0xEDF0, le(450, 2));
    // It is the answer to the read-back that ends Storing, so the item shows what the device has
    // taken and not just what was asked for.
    QCOMPARE(maxCurrent->state(), KxQItem::Synchronized);
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 45.0));

    // The device lacks a register: its item goes Offline.
    answer(0xED8F, QByteArray(), 1);
    QCOMPARE(current->state(), KxQItem::Offline);

    // Disconnected: kept items stay, the rest goes Offline.
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Disconnected));
    QCOMPARE(voltage->state(), KxQItem::Offline);
    // Going Offline also drops the value, so an old reading cannot pass for a current one.
    QVERIFY(!voltage->getLocalValue().isValid());
    QCOMPARE(maxCurrent->state(), KxQItem::Offline);
    // The custom name and the product id keep both value and state without a connection.
    QCOMPARE(name->state(), KxQItem::Synchronized);
    QCOMPARE(name->getLocalValue().toString(), QStringLiteral("Boat"));
    QCOMPARE(itemGetQuiet(QStringLiteral("/ProductId"))->state(), KxQItem::Synchronized);
    QCOMPARE(itemGetQuiet(QStringLiteral("Connected"))->getLocalValue(), QVariant(false));
    QCOMPARE(itemGetQuiet(QStringLiteral("Disconnected"))->getLocalValue(), QVariant(true));

    // Connected: the Offline ones come back to Idle and the watched are asked.
    mTransport.requests.clear();
    // An item without a watcher, to tell the two effects of Connected apart: becoming Idle and
    // being asked for again.
    KxQItem* unwatched = itemGetQuiet(QStringLiteral("/Serial"));
    QCOMPARE(unwatched->state(), KxQItem::Offline);
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Connected));
    QCOMPARE(unwatched->state(), KxQItem::Idle);
    onePass();
    const QList<quint16> again = mTransport.reads(Dev);
    // Compared as a set because the order does not matter here; the size check after it catches a
    // register asked for twice. ED8F is asked again although the device refused it before, while
    // 0x0120 is not, since the name was kept.
    QCOMPARE(QSet<quint16>(again.begin(), again.end()), (QSet<quint16>{0xED8D, 0xED8F, 0xEDF0}));
    QCOMPARE(again.size(), 3);
    QCOMPARE(name->state(), KxQItem::Synchronized);
}

void TestKxQItemServiceDevice::itemsWithoutDeviceSendNothing()
{
    // Taken before the removal, which deletes the device but leaves its item in the tree.
    KxQItem* service = mDevice->serviceItem();
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Removed));
    QCOMPARE(mService->device(Itf, Dev), nullptr);

    KxQItem* floatVoltage = service->itemGetOrCreate(QStringLiteral("/Settings/FloatVoltage"));
    // The item can still be created below a service without a device, and it waits in Idle as
    // there is nobody to ask.
    QCOMPARE(floatVoltage->state(), KxQItem::Idle);
    floatVoltage->getValue();
    // Nobody to take the write: it fails at once instead of looking pending.
    QCOMPARE(floatVoltage->setValue(14.4), 0);
    // setValue() has returned 0 all the same, so the failure shows only in the state.
    QCOMPARE(floatVoltage->state(), KxQItem::Offline);
    // The 14.4 is not kept either, as no device has taken it.
    QVERIFY(!floatVoltage->getLocalValue().isValid());
    onePass();
    QVERIFY(mTransport.requests.isEmpty());
}

void TestKxQItemServiceDevice::resetOfOfflineItem()
{
    auto* current = static_cast<KxregItem*>(item(QStringLiteral("/Dc/0/Current")));
    // An item without special properties, so the results below are those of a plain register.
    QVERIFY(current->properties() == KxregItemProperties());
    // Sends the read that creating the item has queued, so that the failure below answers a real
    // request.
    onePass();
    answer(0xED8F, QByteArray(), -2);
    QCOMPARE(current->state(), KxQItem::Offline);
    mTransport.requests.clear();

    current->reset();
    // Without a watcher reset() only takes the item out of Offline; nobody needs the value, so no
    // read follows.
    QCOMPARE(current->state(), KxQItem::Idle);
    onePass();
    QVERIFY(mTransport.requests.isEmpty());

    // Puts the item back to Offline, so the second reset() starts from the same state and differs
    // only in the watcher.
    answer(0xED8F, QByteArray(), -2);
    current->addWatcher();
    current->reset();
    onePass();
    // Exactly one read, although both the new watcher and the reset give a reason to ask.
    QCOMPARE(mTransport.reads(Dev), QList<quint16>{0xED8F});
}

void TestKxQItemServiceDevice::secretsStayOutOfTheLog()
{
    // With debug output off nothing would be logged and the test would prove nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.registers.*.debug=true"));
    gLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    // Covers both directions: a value written to an item, and below it a register payload coming
    // from the device.
    item(QStringLiteral("/IsFavorite"))->setValue(QStringLiteral("S3CR3T-PIN"));
    answer(0xEC11, QByteArray("S3CR3T-PUK"));
    onePass();
    // The handler and the filter are put back before the checks, because a failing QVERIFY returns
    // from the function and would leave them in place for the tests that follow.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.registers.*.debug=false"));

    // An empty log would pass the loop below without having checked anything.
    QVERIFY(!gLog.isEmpty());
    for (const QString& line : std::as_const(gLog)) {
        QVERIFY2(!line.contains(QLatin1String("S3CR3T")), qPrintable(line));
        // A payload may be logged as hex instead of text, so S3CR3T is also looked for as
        // 533343523354.
        QVERIFY2(!line.contains(QLatin1String(QByteArray("S3CR3T").toHex())), qPrintable(line));
    }
    // Shows that the lines with the values were really written, with a placeholder where the value
    // would stand.
    QVERIFY(gLog.join(u'\n').contains(QLatin1String("<redacted:")));
}

// A main function with an event loop but no GUI, which is enough for the passes and the timeouts.
QTEST_GUILESS_MAIN(TestKxQItemServiceDevice)
#include "tst_kxqitemservicedevice.moc"
