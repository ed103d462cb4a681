/*
 * Checks the QML-facing TcQuickItem against a live item tree: range, resolution, device identity,
 * validity, forced reads, writes and texts. A typical test builds a TestService, binds a
 * TcQuickItem to a path that starts with the service's name, then moves the KxQItem behind it and
 * compares properties and signal counts. The service's producer records requests and writes, which
 * shows whether the device was asked. The tree is shared by the whole process, so cleanup()
 * empties it after each test. Spies are placed with care: one created or cleared after setBind()
 * leaves out what the binding itself emitted.
 */
#include "app/quick/TcQuickItem.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

// Lets storing() take the state back out of the recorded signal argument with
// value<KxQItem::State>().
Q_DECLARE_METATYPE(KxQItem::State)

// Runs under a QCoreApplication (QTEST_GUILESS_MAIN): the item serves the
// headless run as well as the pages.
class TstTcQuickItem : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and data row, failed ones included, so the next
    // one can use the name "svc" again on an empty tree.
    void cleanup() { emptyRoot(); }

    // QtTest calls the function ending in _data first, then runs the test of the same name once
    // for each row it added.
    void range_data();
    void range();
    void resolution_data();
    void resolution();
    void deviceIdentity_data();
    void deviceIdentity();
    void deviceIdentityAnnounced();
    void validFollowsValueUntilWritten();
    void requestValue_data();
    void requestValue();
    void requestFinished();
    void fetchedSinceBound_data();
    void fetchedSinceBound();
    void storing_data();
    void storing();
    void sourceText();
    void worksWithoutWindow();
    void qmlTypeAndEnum();
};

void TstTcQuickItem::range_data()
{
    QTest::addColumn<QVariant>("minProperty");
    QTest::addColumn<QVariant>("maxProperty");
    QTest::addColumn<QVariant>("ownMin");
    QTest::addColumn<QVariant>("ownMax");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    // An invalid QVariant stands for "not given". In the first two columns it is produced as the
    // item's property, in the last two it makes range() skip the write.
    const QVariant none;
    QTest::newRow("no properties") << none << none << none << none << 0.0 << 1.0;
    QTest::newRow("item properties")
        << QVariant(-5) << QVariant(50.5) << none << none << -5.0 << 50.5;
    QTest::newRow("own range wins")
        << QVariant(-5) << QVariant(50) << QVariant(2.0) << QVariant(8.0) << 2.0 << 8.0;
    QTest::newRow("own range alone")
        << none << none << QVariant(-1.0) << QVariant(0.5) << -1.0 << 0.5;
}

void TstTcQuickItem::range()
{
    QFETCH(QVariant, minProperty);
    QFETCH(QVariant, maxProperty);
    QFETCH(QVariant, ownMin);
    QFETCH(QVariant, ownMax);

    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("Ac/Limit"), 10);
    // Both limits are on the item before the binding, so quick has to pick them up from setBind()
    // and not from a later change signal.
    item->itemProduceProperty("min", minProperty);
    item->itemProduceProperty("max", maxProperty);
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/Ac/Limit"));
    // Guarded so that rows without an own limit leave the item's limit, or the default of 0 to 1,
    // in force.
    if (ownMin.isValid())
        quick.setProperty("min", ownMin);
    if (ownMax.isValid())
        quick.setProperty("max", ownMax);

    QTEST(quick.property("min").toDouble(), "min");
    QTEST(quick.property("max").toDouble(), "max");

    // A changed "max" property reaches max only while no own maximum hides it.
    QSignalSpy maxChanged(&quick, &KxQuickItem::maxChanged);
    QSignalSpy defaultMaxChanged(&quick, &KxQuickItem::defaultMaxChanged);
    item->itemProduceProperty("max", 99);
    // With an own maximum of 8, the item's change from 50 to 99 leaves max at 8 and emits no
    // maxChanged. The default behind it still moves, so defaultMaxChanged comes in every row.
    QCOMPARE(maxChanged.count(), ownMax.isValid() ? 0 : 1);
    QCOMPARE(defaultMaxChanged.count(), 1);
}

void TstTcQuickItem::resolution_data()
{
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<QVariant>("resolution");

    QTest::newRow("absent") << QVariant() << QVariant(1);
    // A typed null is a valid QVariant without a value: it counts as a property change, yet the
    // resolution stays 1.
    QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << QVariant(1);
    // Zero falls back to 1 as well. step() returns the same figure, so a zero let through would
    // become a step that moves nothing.
    QTest::newRow("zero") << QVariant(0) << QVariant(1);
    QTest::newRow("hundredth") << QVariant(0.01) << QVariant(0.01);
    QTest::newRow("tenfold") << QVariant(10) << QVariant(10);
}

void TstTcQuickItem::resolution()
{
    QFETCH(QVariant, property);
    QFETCH(QVariant, resolution);

    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12);
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/Dc/0/Voltage"));
    QSignalSpy resolutionChanged(&quick, &TcQuickItem::resolutionChanged);
    item->itemProduceProperty("resolution", property);
    // The signal follows the property, not the resulting figure: null and zero are announced
    // although resolution() still answers 1. Producing an invalid property where there was none
    // changes nothing.
    QCOMPARE(resolutionChanged.count(), property.isValid() ? 1 : 0);

    QCOMPARE(quick.resolution(), resolution);
    QCOMPARE(quick.step(), resolution.toDouble());
}

void TstTcQuickItem::deviceIdentity_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasIdentity");

    // The serial sits directly below the service, at svc/Serial, so from svc/Dc/0/Voltage the
    // lookup has to climb past 0 and Dc, while from svc/Mode the parent is already the right
    // place.
    QTest::newRow("two levels below") << QStringLiteral("Dc/0/Voltage") << true;
    QTest::newRow("directly below") << QStringLiteral("Mode") << true;
    QTest::newRow("no /Serial") << QStringLiteral("Dc/0/Voltage") << false;
}

void TstTcQuickItem::deviceIdentity()
{
    QFETCH(QString, path);
    QFETCH(bool, hasIdentity);

    TestService service(QStringLiteral("svc"));
    KxQItem* serial = nullptr;
    if (hasIdentity) {
        serial = service.item->itemGetOrCreateAndProduce(QStringLiteral("Serial"),
                                                         QStringLiteral("HQ2211ABCDE"));
        service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA3);
        // Held locally, but Idle: reading it the asking way would go to the device.
        serial->setState(KxQItem::Idle);
    }
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/") + path);
    QVERIFY(quick.item());
    // Emptied after the binding, which may ask for the bound item's value. Whatever is recorded
    // from here on was caused by reading the identity.
    service.producer->requests.clear();

    if (hasIdentity) {
        QCOMPARE(quick.serial(), QVariant(QStringLiteral("HQ2211ABCDE")));
        QCOMPARE(quick.property("productId"), QVariant(0xA3));
        // Still Idle means the value was taken as held. An asking read would have moved the item
        // on, as getValue() does in requestFinished().
        QCOMPARE(serial->state(), KxQItem::Idle);
    } else {
        QVERIFY(!quick.serial().isValid());
        QVERIFY(!quick.productId().isValid());
        // Looking never creates the missing item.
        QCOMPARE(service.item->itemGet(QStringLiteral("Serial")), nullptr);
    }
    QVERIFY(service.producer->requests.isEmpty());
}

// Pages bind to the identity before the device has reported it, and rebind
// to other devices: every way the answer can change is announced.
void TstTcQuickItem::deviceIdentityAnnounced()
{
    TestService first(QStringLiteral("svc"));
    // This device has its identity before anyone binds to it, the first one reports its own later;
    // the test covers both orders.
    TestService second(QStringLiteral("other"));
    second.item->itemGetOrCreateAndProduce(QStringLiteral("Serial"), QStringLiteral("HQ9"));
    second.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA9);

    TcQuickItem quick;
    QSignalSpy serialChanged(&quick, &TcQuickItem::serialChanged);
    QSignalSpy productIdChanged(&quick, &TcQuickItem::productIdChanged);
    quick.setBind(QStringLiteral("svc/Dc/0/Voltage"));
    // Announced although there is no serial yet. The checks on binding and creation ask for at
    // least one signal and leave the number open, since one step can have several causes.
    QVERIFY(!serialChanged.isEmpty());
    QVERIFY(!quick.serial().isValid());

    // Reported after the binding: the item appears, then its value changes.
    serialChanged.clear();
    productIdChanged.clear();
    first.item->itemGetOrCreateAndProduce(QStringLiteral("Serial"), QStringLiteral("HQ1"));
    QVERIFY(!serialChanged.isEmpty());
    QCOMPARE(quick.serial(), QVariant(QStringLiteral("HQ1")));
    first.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA3);
    QVERIFY(!productIdChanged.isEmpty());
    QCOMPARE(quick.productId(), QVariant(0xA3));
    serialChanged.clear();
    first.item->itemGetOrCreateAndProduce(QStringLiteral("Serial"), QStringLiteral("HQ2"));
    // The item exists already and only its value changes from HQ1 to HQ2, so here exactly one
    // signal is due.
    QCOMPARE(serialChanged.count(), 1);
    QCOMPARE(quick.serial(), QVariant(QStringLiteral("HQ2")));

    // Rebound to another device: announced, and the first one is let go.
    serialChanged.clear();
    productIdChanged.clear();
    quick.setBind(QStringLiteral("other/Mode"));
    QVERIFY(!serialChanged.isEmpty());
    QVERIFY(!productIdChanged.isEmpty());
    QCOMPARE(quick.serial(), QVariant(QStringLiteral("HQ9")));
    QCOMPARE(quick.productId(), QVariant(0xA9));
    serialChanged.clear();
    productIdChanged.clear();
    first.item->itemGetOrCreateAndProduce(QStringLiteral("Serial"), QStringLiteral("HQ3"));
    first.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA4);
    // A new child, unlike the two changed values above it, shows that quick has also stopped
    // watching the first service for items that appear.
    first.item->itemGetOrCreateAndProduce(QStringLiteral("Extra"), 1);
    QCOMPARE(serialChanged.count(), 0);
    QCOMPARE(productIdChanged.count(), 0);
}

void TstTcQuickItem::validFollowsValueUntilWritten()
{
    TestService service(QStringLiteral("svc"));
    TcQuickItem quick;
    QVERIFY(!quick.valid());
    QSignalSpy validChanged(&quick, &TcQuickItem::validChanged);
    quick.setBind(QStringLiteral("svc/Dc/0/Voltage"));
    // The binding has created the item, but it holds no value yet. Being bound is therefore not
    // enough to be valid, and going from invalid to invalid emits nothing.
    KxQItem* item = quick.item();
    QVERIFY(item);
    QVERIFY(!quick.valid());
    QCOMPARE(validChanged.count(), 0);

    item->produceValue(12.5);
    QVERIFY(quick.valid());
    item->produceValue(13.0);
    QCOMPARE(validChanged.count(), 1); // on the change only
    item->produceValue(QVariant(), KxQItem::Offline);
    QVERIFY(!quick.valid());
    QCOMPARE(validChanged.count(), 2);

    // Written once from QML: the value no longer decides.
    quick.setProperty("valid", true);
    // The value has just been lost, so the written true is a real change from false and brings the
    // third signal.
    QCOMPARE(validChanged.count(), 3);
    item->produceValue(1.0);
    item->produceValue(QVariant(), KxQItem::Offline);
    // Without the earlier write, losing the value would have turned valid to false, as it did
    // above.
    QVERIFY(quick.valid());
    QCOMPARE(validChanged.count(), 3);
    // Writing the same value again is no change either.
    quick.setValid(true);
    QCOMPARE(validChanged.count(), 3);
}

void TstTcQuickItem::requestValue_data()
{
    QTest::addColumn<int>("startState");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<int>("afterState");
    QTest::addColumn<bool>("askedDevice");

    // A watched item that has settled, with or without a value, is reset to Idle and asked for
    // again, which leaves it in Requested.
    QTest::newRow("synchronized") << int(KxQItem::Synchronized) << true << int(KxQItem::Requested)
                                  << true;
    QTest::newRow("offline") << int(KxQItem::Offline) << true << int(KxQItem::Requested) << true;
    // With nobody watching, the reset stops at Idle and the device is not asked.
    QTest::newRow("synchronized, not watched")
        << int(KxQItem::Synchronized) << false << int(KxQItem::Idle) << false;
    // An item already in Idle needs no reset, so there is no log line and no new request, only the
    // forced flag.
    QTest::newRow("idle") << int(KxQItem::Idle) << true << int(KxQItem::Idle) << false;
}

void TstTcQuickItem::requestValue()
{
    QFETCH(int, startState);
    QFETCH(bool, watched);
    QFETCH(int, afterState);
    QFETCH(bool, askedDevice);

    TestService service(QStringLiteral("svc"));
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/Dc/0/Voltage"));
    KxQItem* item = quick.item();
    QVERIFY(item);
    item->produceValue(12.5, KxQItem::State(startState));
    // Leaves the item without a watcher although quick stays bound to it; the expected log line
    // then ends in "false".
    if (!watched)
        item->removeWatcher();
    service.producer->requests.clear();
    QSignalSpy forcedChanged(&quick, &TcQuickItem::forcedRequestChanged);
    QSignalSpy finishedChanged(&quick, &TcQuickItem::requestFinishedChanged);

    // ignoreMessage() has to be set up before the call that logs. It is a check too: QtTest fails
    // the test if the announced message never comes.
    const QByteArray logLine =
        QByteArray("[KXRITEM] Setting to Idle: svc/Dc/0/Voltage ") + (watched ? "true" : "false");
    if (startState != KxQItem::Idle)
        QTest::ignoreMessage(QtDebugMsg, logLine.constData());
    quick.requestValue();
    QVERIFY(quick.forcedRequest());
    QCOMPARE(forcedChanged.count(), 1);
    QCOMPARE(int(item->state()), afterState);
    QCOMPARE(service.producer->requests.isEmpty(), !askedDevice);
    // A second request while the first is outstanding asks again, but the
    // flag was already set.
    if (afterState != KxQItem::Idle)
        QTest::ignoreMessage(QtDebugMsg, logLine.constData());
    // Starts from the state the first call left behind. A Requested item is reset and logged
    // again, while the unwatched one already rests in Idle and stays quiet.
    quick.requestValue();
    QCOMPARE(forcedChanged.count(), 1);

    // The value arrives: the forced read is over.
    finishedChanged.clear();
    item->produceValue(13.0, KxQItem::Synchronized);
    QVERIFY(!quick.forcedRequest());
    // One signal when the flag was set and one when it fell. The second request in between added
    // none.
    QCOMPARE(forcedChanged.count(), 2);
    QCOMPARE(finishedChanged.count(), 1);
    QVERIFY(quick.requestFinished());
}

void TstTcQuickItem::requestFinished()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("Dc/0/Voltage"), true, false);
    // Offline before anybody asked: the binding's own read does not change
    // that (the producer keeps it Offline), so no request was ever made.
    item->produceValue(QVariant(), KxQItem::Offline);
    TcQuickItem quick;
    QSignalSpy alreadyChanged(&quick, &TcQuickItem::alreadyRequestedChanged);
    quick.setBind(QStringLiteral("svc/Dc/0/Voltage"));
    QVERIFY(quick.isOffline());
    QVERIFY(!quick.alreadyRequested());
    // Offline alone does not mean finished. Without a request made under this binding, the state
    // says nothing about an attempt that failed.
    QVERIFY(!quick.requestFinished());

    // Asked and failed: finished without a value.
    item->setState(KxQItem::Idle);
    item->getValue();
    QVERIFY(quick.isRequested());
    QVERIFY(quick.alreadyRequested());
    QVERIFY(!quick.requestFinished());
    item->setState(KxQItem::Offline);
    // The same Offline state as after the binding now gives the opposite answer, because a request
    // came before it.
    QVERIFY(quick.requestFinished());
    // Requested again: alreadyRequested announces itself once only.
    item->setState(KxQItem::Requested);
    item->setState(KxQItem::Synchronized);
    QVERIFY(quick.requestFinished());
    // The spy has been counting since before the binding, so this one signal covers both passes
    // through Requested.
    QCOMPARE(alreadyChanged.count(), 1);

    // One flag per state.
    const struct
    {
        KxQItem::State state;
        const char* flag;
    } flags[] = {{KxQItem::Offline, "isOffline"},
                 {KxQItem::Requested, "isRequested"},
                 {KxQItem::Storing, "isStoring"},
                 {KxQItem::Synchronized, "isSynchronized"},
                 {KxQItem::Preview, "inPreview"}};
    // Sets each of the five states and reads all five flags each time, 25 comparisons, so a flag
    // that stays on or answers to two states is found.
    for (const auto& expected : flags) {
        item->setState(expected.state);
        QCOMPARE(quick.stateValue(), expected.state);
        for (const auto& other : flags)
            QCOMPARE(quick.property(other.flag).toBool(), other.state == expected.state);
    }
}

namespace {

// Answers every read at once, without passing through Requested, that the
// device lacks the register: what the device service does.
class MissingRegisterProducer : public KxQItemProducer
{
public:
    // Produces inside the request itself, so an Idle item is already Offline when the read that
    // asked for it returns.
    void requestItemValue(KxQItem* item) override
    {
        item->produceValue(QVariant(), KxQItem::Offline);
    }
};

} // namespace

void TstTcQuickItem::fetchedSinceBound_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<int>("atBinding");
    QTest::addColumn<QList<int>>("then");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<bool>("finished");

    const int idle = KxQItem::Idle, offline = KxQItem::Offline, sync = KxQItem::Synchronized;
    // The value was there before the binding: finished, since it is present, but not fetched,
    // since no read has taken place under this binding.
    QTest::newRow("left by an earlier reader") << false << sync << QList<int>{} << false << true;
    QTest::newRow("offline before the binding")
        << false << offline << QList<int>{} << false << false;
    // Leaving Synchronized for Idle and coming back counts as a read, even though Requested was
    // skipped.
    QTest::newRow("read again") << false << sync << QList<int>{idle, sync} << true << true;
    // Ends Offline like the second row but with both answers true: here the binding's own read got
    // the reply that there is no value.
    QTest::newRow("register the device lacks") << true << idle << QList<int>{} << true << true;
}

void TstTcQuickItem::fetchedSinceBound()
{
    QFETCH(bool, missing);
    QFETCH(int, atBinding);
    QFETCH(QList<int>, then);
    QFETCH(bool, fetched);
    QFETCH(bool, finished);

    MissingRegisterProducer lacking;
    TestService service(QStringLiteral("svc"));
    // The child must be in place first, so that itemGetOrCreate() finds it and returns the item
    // with the special producer.
    if (missing)
        service.item->itemAddChild(QStringLiteral("CustomName"), new KxQItem(&lacking));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("CustomName"), true, false);
    item->setState(KxQItem::State(atBinding));
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/CustomName"));
    QCOMPARE(quick.item(), item);
    for (int state : then)
        item->setState(KxQItem::State(state));
    QCOMPARE(quick.fetchedSinceBound(), fetched);
    QCOMPARE(quick.requestFinished(), finished);

    // A new binding starts over.
    TcQuickItem other;
    // Binds to the same item after it has settled. What quick saw does not carry over, because the
    // record belongs to the binding and not to the item.
    other.setBind(QStringLiteral("svc/CustomName"));
    QVERIFY(!other.fetchedSinceBound());
}

void TstTcQuickItem::storing_data()
{
    QTest::addColumn<bool>("forced");
    QTest::newRow("plain write") << false;
    QTest::newRow("during a forced read") << true;
}

void TstTcQuickItem::storing()
{
    QFETCH(bool, forced);

    TestService service(QStringLiteral("svc"));
    // An arbitrary figure that differs from the values 16 and 20, so the return value of
    // setRawValue() can be recognised as the producer's.
    service.producer->writeResult = 7;
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("Settings/Limit"), 16);
    TcQuickItem quick;
    quick.setBind(QStringLiteral("svc/Settings/Limit"));
    if (forced) {
        item->setState(KxQItem::Idle); // no device answer: the read stays outstanding
        quick.setForcedRequest(true);
    }
    QSignalSpy storing(&quick, &TcQuickItem::storingTriggered);

    // The producer's result comes back; the recording producer puts the item
    // into Storing the way a register write would.
    QCOMPARE(quick.setRawValue(20), 7);
    QCOMPARE(service.producer->writes.size(), 1);
    QCOMPARE(service.producer->writes.at(0).second, QVariant(20));
    QCOMPARE(storing.count(), 1);
    // takeFirst() also removes the signal from the spy, so the later counts of 0 mean that no
    // further one came.
    const QList<QVariant> args = storing.takeFirst();
    QCOMPARE(args.at(0).toString(), QStringLiteral("svc/Settings/Limit"));
    QCOMPARE(args.at(1), QVariant(16)); // the value before the write lands
    QCOMPARE(args.at(2).value<KxQItem::State>(), KxQItem::Storing);
    // Entering Storing does not end a forced read. The flag falls only when the item reaches
    // Synchronized further down.
    QCOMPARE(quick.forcedRequest(), forced);

    // A value produced while still Storing is no new write.
    item->produceValue(20, KxQItem::Storing);
    QCOMPARE(storing.count(), 0);

    // Another object binding to the storing item did not start that write.
    TcQuickItem late;
    QSignalSpy lateStoring(&late, &TcQuickItem::storingTriggered);
    late.setBind(QStringLiteral("svc/Settings/Limit"));
    QVERIFY(late.isStoring());
    // The signal marks the step into Storing seen under a binding, not the state itself, so late
    // reports isStoring without having emitted anything.
    QCOMPARE(lateStoring.count(), 0);

    item->produceValue(20, KxQItem::Synchronized);
    QCOMPARE(quick.forcedRequest(), false);
    QCOMPARE(storing.count(), 0);
}

void TstTcQuickItem::sourceText()
{
    TcQuickItem quick;
    QSignalSpy sourceTextChanged(&quick, &TcQuickItem::sourceTextChanged);
    quick.setBind(QStringLiteral("svc/Mode"));
    QVERIFY(!quick.item());

    // The service appears after the binding was set: its item's text is
    // followed all the same.
    TestService service(QStringLiteral("svc"));
    // setBind() is not called again: quick keeps the path and takes up the item once the service
    // exists.
    KxQItem* item = quick.item();
    QVERIFY(item);
    item->produceText(QStringLiteral("Inverting"));
    QCOMPARE(quick.sourceText(), QStringLiteral("Inverting"));

    // Writing text covers only what quick shows. The item's own text stays readable through
    // sourceText, and the second write replaces the first.
    quick.setProperty("text", QStringLiteral("On"));
    quick.setProperty("text", QStringLiteral("Off"));
    QCOMPARE(quick.text(), QStringLiteral("Off"));
    QCOMPARE(quick.sourceText(), QStringLiteral("Inverting"));
    sourceTextChanged.clear();
    item->produceText(QStringLiteral("Charging"));
    QCOMPARE(sourceTextChanged.count(), 1);

    // Rebinding: the old item's text no longer reaches the object.
    KxQItem* other = service.item->itemGetOrCreateAndProduce(QStringLiteral("State"), 3);
    quick.setBind(QStringLiteral("svc/State"));
    QCOMPARE(quick.property("bind").toString(), QStringLiteral("svc/State"));
    // No text was produced for this item, so its value 3 supplies the text "3".
    QCOMPARE(quick.sourceText(), QStringLiteral("3"));
    sourceTextChanged.clear();
    item->produceText(QStringLiteral("Fault"));
    QCOMPARE(sourceTextChanged.count(), 0);
    // The counterpart to the silence above: the new item's text does arrive, so rebinding moved
    // the connection and did not merely cut it.
    other->produceText(QStringLiteral("Bulk"));
    QCOMPARE(sourceTextChanged.count(), 1);
}

void TstTcQuickItem::worksWithoutWindow()
{
    // The service run has no GUI application, only a core one.
    QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
    TestService service(QStringLiteral("svc"));
    TcQuickItem quick;
    // Both properties return the object itself; QML code can use either name to hand the item on.
    QCOMPARE(quick.property("self").value<KxQuickItem*>(), &quick);
    QCOMPARE(quick.property("kxQItem").value<KxQuickItem*>(), &quick);
    quick.setBind(QStringLiteral("svc/Dc/0/Current"));
    quick.item()->produceValue(4.2);
    QVERIFY(quick.valid());
    // produceValue() without a state leaves the item Synchronized, which also makes the request
    // count as finished.
    QVERIFY(quick.isSynchronized());
    QVERIFY(quick.requestFinished());
    QCOMPARE(quick.text(), QStringLiteral("4.2"));
}

void TstTcQuickItem::qmlTypeAndEnum()
{
    // Must come before the component is loaded. The QML name is KxQuickItem while the C++ class is
    // TcQuickItem, so the enum is reached as KxQuickItem.Synchronized.
    qmlRegisterType<TcQuickItem>("com.tamselo.kxlib", 1, 0, "KxQuickItem");
    TestService service(QStringLiteral("svc"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQml
import com.tamselo.kxlib 1.0
KxQuickItem {
    bind: "svc/Dc/0/Voltage"
    property int synchronizedNumber: KxQuickItem.Synchronized
    property bool synced: stateValue === KxQuickItem.Synchronized
    property string shown: valid ? sourceText + " V" : "--"
    property bool isSelf: self === kxQItem
}
)",
                      QUrl(QStringLiteral("qrc:/tst_tcquickitem.qml")));
    // The caller owns the created object. It is declared after the engine and the component and is
    // therefore destroyed before them. A null result means the QML did not load, and errorString()
    // tells why.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* quick = qobject_cast<TcQuickItem*>(object.get());
    QVERIFY(quick);

    QCOMPARE(object->property("synchronizedNumber").toInt(), int(KxQItem::Synchronized));
    QCOMPARE(object->property("synced").toBool(), false);
    QCOMPARE(object->property("shown").toString(), QStringLiteral("--"));
    QVERIFY(object->property("isSelf").toBool());

    quick->item()->produceValue(12.5);
    // The QML bindings are evaluated again as soon as the change signals arrive, so no event loop
    // has to run. A property that changed without its signal would leave the old false or "--"
    // here.
    QCOMPARE(object->property("synced").toBool(), true);
    QCOMPARE(object->property("shown").toString(), QStringLiteral("12.5 V"));
}

// Creates a plain QCoreApplication; with a QGuiApplication the first check in worksWithoutWindow()
// would fail.
QTEST_GUILESS_MAIN(TstTcQuickItem)
#include "tst_tcquickitem.moc"
