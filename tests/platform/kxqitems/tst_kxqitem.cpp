/*
 * Checks the item tree: how items are made from paths, how values, texts, states and properties
 * are signalled, how items leave the tree, and how a loader stages writes. Most tests hang a
 * TestService under the process-wide root. Its RecordingProducer only notes requests and writes
 * and never answers, so a test plays the device itself by calling produceValue(). Removed items
 * live on until deferred deletes are processed, which the fixture, emptyRoot() or the test itself
 * triggers. Because the root is shared, it is emptied after each test.
 */
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLoader.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// An item that records when the tree tells it that it joined.
class AfterAddItem : public KxQItem
{
public:
    using KxQItem::KxQItem;
    bool addedInTree = false;

protected:
    // Stores whether the parent link was already set when the hook ran, not merely that it ran.
    void afterAdd() override { addedInTree = itemParent() != nullptr; }
};

class TstKxQItem : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function and each data row, also after a failure. Locals of
    // the test, such as a producer, are already destroyed by then.
    void cleanup() { emptyRoot(); }

    void createByPath_data();
    void createByPath();
    void getRelIdOfNonAncestor();
    void childrenWalkInIdOrder();
    void itemAddChildRefuses_data();
    void itemAddChildRefuses();
    void newItemsComeFromTheProducer();
    void createFlags();
    void produceSignalsAndOrder();
    void childAddedBeforeFirstValue();
    void getValueAsksProducerOnlyWhenIdle();
    void setValueGoesThroughProducer();
    void localItemHoldsWrites();
    void watchedIsCounted();
    void propertiesAndTheirSignal();
    void cachedValueSurvivesGoingOffline();
    void removalProtocol();
    void directDeleteLeavesTreeCleanly();
    void itemTravelsInVariant();
    void loaderPreviewCommitDiscard();
};

void TstKxQItem::createByPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relId");

    QTest::newRow("plain") << "Dc/0/Voltage"
                           << "/Dc/0/Voltage";
    QTest::newRow("leading slash") << "/Dc/0/Voltage"
                                   << "/Dc/0/Voltage";
    // Empty path parts are skipped, so "Dc//0/Voltage/" names the same three levels as
    // "/Dc/0/Voltage".
    QTest::newRow("doubled and trailing slashes") << "Dc//0/Voltage/"
                                                  << "/Dc/0/Voltage";
    QTest::newRow("one level") << "/Serial"
                               << "/Serial";
}

void TstKxQItem::createByPath()
{
    QFETCH(QString, path);
    QFETCH(QString, relId);
    TestService service(QStringLiteral("com.test.svc"));

    KxQItem* item = service.item->itemGetOrCreate(path, true, true);
    QVERIFY(item);
    QCOMPARE(item->getRelId(service.item), relId);
    // The unique id is the path from the root without a leading slash, for example
    // "com.test.svc/Dc/0/Voltage". The root finds the item again by that text.
    QCOMPARE(item->uniqueId(), QStringLiteral("com.test.svc") + relId);
    QCOMPARE(service.item->uniqueId(), QStringLiteral("com.test.svc"));
    QCOMPARE(service.item->itemGet(path), item);
    QCOMPARE(KxQItems::getRoot()->itemGet(item->uniqueId()), item);
    // The same path yields the same object and creates nothing more.
    QSignalSpy added(service.item, &KxQItem::childAdded);
    QCOMPARE(service.item->itemGetOrCreate(path, true, true), item);
    QCOMPARE(added.count(), 0);
    // An empty path means the item itself.
    QCOMPARE(service.item->itemGet(QString()), service.item);
    QVERIFY(item->isLeaf());
    // For "/Serial" the parent is the service item itself, so there is no level in between to
    // check.
    if (item->itemParent() != service.item)
        QVERIFY(!item->itemParent()->isLeaf()); // levels made on the way hold no value
}

// A null string means "not below that item", an empty one means "the item itself". QString
// compares the two as equal, hence isNull() for the refusals.
void TstKxQItem::getRelIdOfNonAncestor()
{
    TestService a(QStringLiteral("a"));
    TestService b(QStringLiteral("b"));
    KxQItem* x = a.item->itemGetOrCreate(QStringLiteral("x"));
    QVERIFY(x->getRelId(b.item).isNull());
    QVERIFY(x->getRelId(nullptr).isNull());
    QCOMPARE(x->getRelId(x), QString(""));
    QCOMPARE(x->getRelId(KxQItems::getRoot()), QStringLiteral("/a/x"));
}

// The ids are created unsorted, and children must come out in plain string order, not numeric or
// creation order: "10", "2", "Ac", "Dc" and so on. index() is the inverse of itemChild().
void TstKxQItem::childrenWalkInIdOrder()
{
    TestService service(QStringLiteral("svc"));
    const QStringList ids{"Mgmt", "Dc", "ProductId", "Ac", "Serial", "10", "2"};
    for (const QString& id : ids)
        service.item->itemGetOrCreate(id);
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());

    QCOMPARE(service.item->itemChildCount(), ids.size());
    for (int i = 0; i < service.item->itemChildCount(); ++i) {
        KxQItem* child = service.item->itemChild(i);
        QCOMPARE(child->id(), sorted[i]);
        QCOMPARE(child->index(), i);
    }
    // An index just outside either end gives null.
    QCOMPARE(service.item->itemChild(-1), nullptr);
    QCOMPARE(service.item->itemChild(int(ids.size())), nullptr);
}

void TstKxQItem::itemAddChildRefuses_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("kind"); // 0 fresh item, 1 item already in a tree, 2 an ancestor

    QTest::newRow("empty id") << QString() << 0;
    QTest::newRow("id with a slash") << "a/b" << 0;
    QTest::newRow("id taken") << "taken" << 0;
    QTest::newRow("item already in a tree") << "other" << 1;
    QTest::newRow("ancestor of the parent") << "loop" << 2;
}

void TstKxQItem::itemAddChildRefuses()
{
    QFETCH(QString, id);
    QFETCH(int, kind);
    TestService service(QStringLiteral("svc"));
    // The folder starts with the single child "taken", which serves the duplicate row and explains
    // the count of 1 after each refusal.
    KxQItem* parent = service.item->itemGetOrCreate(QStringLiteral("folder/taken"))->itemParent();

    // A refused item stays with the caller, so the fresh one needs an owner here. The other two
    // kinds already belong to the tree.
    std::unique_ptr<KxQItem> fresh(kind == 0 ? new KxQItemLocal : nullptr);
    KxQItem* candidate = kind == 0   ? fresh.get()
                         : kind == 1 ? service.item->itemGetOrCreate(QStringLiteral("elsewhere"))
                                     : service.item;
    QSignalSpy added(parent, &KxQItem::childAdded);
    QVERIFY(!parent->itemAddChild(id, candidate));
    QCOMPARE(added.count(), 0);
    QCOMPARE(parent->itemChildCount(), 1);
}

void TstKxQItem::newItemsComeFromTheProducer()
{
    struct Producer : KxQItemProducer
    {
        KxQItem* createItem() override { return new AfterAddItem(this); }
    } producer;
    // Allocated without an owner because the tree takes it over once itemAddChild() succeeds.
    auto* svc = new KxQItemLocal(&producer);
    QVERIFY(KxQItems::getRoot()->itemAddChild(QStringLiteral("svc"), svc));

    bool afterAddBeforeSignal = false;
    connect(svc, &KxQItem::childAdded, this, [&](KxQItem* child) {
        // The cast holds because this producer creates nothing but AfterAddItem. The flag shows
        // that afterAdd() ran before the signal, so a slot meets an item that is fully joined.
        afterAddBeforeSignal = static_cast<AfterAddItem*>(child)->addedInTree;
    });
    KxQItem* item = svc->itemGetOrCreate(QStringLiteral("a/b"));
    // Both the target and the level made on the way come from the producer's createItem(), not
    // from a default class.
    QVERIFY(dynamic_cast<AfterAddItem*>(item));
    QVERIFY(dynamic_cast<AfterAddItem*>(item->itemParent()));
    QCOMPARE(item->producer(), &producer);
    QVERIFY(afterAddBeforeSignal);
    // Items are QObject children of their parents, so a subtree can be walked
    // by class.
    QCOMPARE(svc->findChildren<AfterAddItem*>().size(), 2);
    // The producer is a local that is gone before cleanup() runs, so its items have to be deleted
    // while it still exists.
    emptyRoot();
}

// The second argument makes the target a leaf, the third asks the producer for its value. Levels
// made on the way are neither leaves nor asked for.
void TstKxQItem::createFlags()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* quiet = service.item->itemGetOrCreate(QStringLiteral("a/quiet"), false, false);
    QVERIFY(!quiet->isLeaf());
    QVERIFY(!quiet->itemParent()->isLeaf());
    QVERIFY(service.producer->requests.isEmpty());
    QCOMPARE(quiet->state(), KxQItem::Idle);

    KxQItem* asked = service.item->itemGetOrCreate(QStringLiteral("a/asked"), true, true);
    QVERIFY(asked->isLeaf());
    QCOMPARE(service.producer->requests, QList<KxQItem*>{asked});
    // An existing item is not asked again by a second get-or-create.
    service.item->itemGetOrCreate(QStringLiteral("a/asked"), true, true);
    QCOMPARE(service.producer->requests.size(), 1);
}

// Records the signals as texts to check their order. The numbers are KxQItem::State values: 4 is
// Synchronized and 1 is Offline.
void TstKxQItem::produceSignalsAndOrder()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("v"), true, false);
    QStringList order;
    // Reads the state inside the value slot: "value:12:4" shows that the new state is in place
    // before stateChanged is sent.
    connect(item, &KxQItem::valueChanged, this, [&](const QVariant& v) {
        // Both fields are set before the first signal.
        order << QStringLiteral("value:%1:%2").arg(v.toString()).arg(int(item->state()));
    });
    connect(item, &KxQItem::textChanged, this,
            [&](const QString& t) { order << QStringLiteral("text:") + t; });
    connect(item, &KxQItem::stateChanged, this,
            [&](KxQItem::State s) { order << QStringLiteral("state:%1").arg(int(s)); });

    item->produceValue(12, KxQItem::Synchronized);
    QCOMPARE(order, (QStringList{"value:12:4", "text:12", "state:4"}));

    order.clear();
    // Same value and same state: nothing is signalled.
    item->produceValue(12, KxQItem::Synchronized);
    QVERIFY(order.isEmpty());

    // The third argument forces the value and text signals even without a change. The state signal
    // stays away because the state is the same.
    item->produceValue(12, KxQItem::Synchronized, true);
    QCOMPARE(order, (QStringList{"value:12:4", "text:12"}));

    order.clear();
    // Only the state differs, so only the state is signalled.
    item->produceValue(12, KxQItem::Offline);
    QCOMPARE(order, QStringList{"state:1"});

    order.clear();
    item->produceValue(QStringLiteral("12"), KxQItem::Offline); // another type is a change
    QCOMPARE(order, (QStringList{"value:12:1", "text:12"}));

    order.clear();
    // Sets a text apart from the value. The value stays "12" and is not signalled, while the state
    // goes from Offline back to Synchronized.
    item->produceText(QStringLiteral("12 V"), KxQItem::Synchronized);
    QCOMPARE(order, (QStringList{"text:12 V", "state:4"}));
    QCOMPARE(item->getText(), QStringLiteral("12 V"));
    order.clear();
    item->produceValue(13); // a text of its own does not follow the value
    QCOMPARE(order, QStringList{"value:13:4"});
}

void TstKxQItem::childAddedBeforeFirstValue()
{
    TestService service(QStringLiteral("svc"));
    // Starts as a valid text, so the check for an invalid value below also fails if the slot never
    // runs.
    QVariant valueSeenOnAdd = QStringLiteral("not called");
    connect(service.item, &KxQItem::childAdded, this,
            [&](KxQItem* child) { valueSeenOnAdd = child->getLocalValue(); });
    // Creates and fills in one call. The slot on childAdded must still see an item without a
    // value; the number arrives after it.
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA042);
    QVERIFY(!valueSeenOnAdd.isValid());
    QCOMPARE(item->getLocalValue(), QVariant(0xA042));
    QCOMPARE(item->state(), KxQItem::Synchronized);
}

void TstKxQItem::getValueAsksProducerOnlyWhenIdle()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("v"), true, false);
    // Gives the item a value but leaves it Idle, the state in which a read still asks the
    // producer.
    item->produceValue(5, KxQItem::Idle);

    QCOMPARE(item->getValue(false), QVariant(5));
    QVERIFY(service.producer->requests.isEmpty());
    // Returns the old value at once and asks in the background. The item itself moves to
    // Requested, since the recording producer does not touch the state here.
    QCOMPARE(item->getValue(), QVariant(5));
    QCOMPARE(service.producer->requests.size(), 1);
    QCOMPARE(item->state(), KxQItem::Requested); // nobody answered yet
    // A request is already under way, so neither a second read nor getText(true) sends another.
    item->getValue();
    QCOMPARE(service.producer->requests.size(), 1);
    QCOMPARE(item->getText(true), QStringLiteral("5"));
    QCOMPARE(service.producer->requests.size(), 1);
}

void TstKxQItem::setValueGoesThroughProducer()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("v"), true, false);
    item->produceValue(1);
    // An arbitrary error code, to show that setValue() hands the producer's result back unchanged.
    service.producer->writeResult = -3;
    QCOMPARE(item->setValue(7), -3);
    QCOMPARE(service.producer->writes.size(), 1);
    QCOMPARE(service.producer->writes[0].second, QVariant(7));
    // The value arrives only when produced.
    QCOMPARE(item->getLocalValue(), QVariant(1));
    // Storing is set by the recording producer in writeItemValue(). The item keeps showing 1 until
    // a new value is produced.
    QCOMPARE(item->state(), KxQItem::Storing);
}

void TstKxQItem::localItemHoldsWrites()
{
    // Made directly under the root, without a service, so the new items are local ones. cleanup()
    // takes them away.
    KxQItem* item = KxQItems::getRoot()->itemGetOrCreate(QStringLiteral("demo/x"));
    QVERIFY(dynamic_cast<KxQItemLocal*>(item));
    QCOMPARE(item->getValue(), QVariant());
    QCOMPARE(item->state(), KxQItem::Idle); // reading a local item asks nobody
    QSignalSpy changed(item, &KxQItem::valueChanged);
    // A local item has no device behind it: the write succeeds with 0, and the value is there at
    // once as Synchronized.
    QCOMPARE(item->setValue(3.5), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item->getValue(), QVariant(3.5));
    QCOMPARE(item->state(), KxQItem::Synchronized);
}

// Two adds and one remove leave one watcher. If the surplus remove counted down to -1, the last
// add would only reach 0 and the item would look unwatched.
void TstKxQItem::watchedIsCounted()
{
    KxQItemLocal item;
    QVERIFY(!item.isWatched());
    item.addWatcher();
    item.addWatcher();
    item.removeWatcher();
    QVERIFY(item.isWatched());
    item.removeWatcher();
    item.removeWatcher(); // one too many does not go below zero
    QVERIFY(!item.isWatched());
    item.addWatcher();
    QVERIFY(item.isWatched());
}

void TstKxQItem::propertiesAndTheirSignal()
{
    KxQItemLocal item;
    QSignalSpy spy(&item, &KxQItem::propertyChanged);
    QVERIFY(!item.itemProperty("min").isValid());

    item.itemProduceProperty("min", 1.5, KxQItem::Synchronized);
    QCOMPARE(item.itemProperty("min"), QVariant(1.5));
    // The same value again sends no signal, so the count of 2 is one for "min" and one for "max".
    item.itemProduceProperty("min", 1.5, KxQItem::Synchronized);
    item.itemProduceProperty("max", 60, KxQItem::Synchronized);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("min"));
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("max"));

    // A property produced with state Offline is dropped, even though the value passed along is
    // valid.
    item.itemProduceProperty("max", 60, KxQItem::Offline);
    QVERIFY(!item.itemProperty("max").isValid());
    // An invalid value drops the property too. Dropping one that does not exist is silent, so the
    // two real removals bring the count from 2 to 4.
    item.itemProduceProperty("min", QVariant(), KxQItem::Synchronized);
    QVERIFY(!item.itemProperty("min").isValid());
    item.itemProduceProperty("absent", QVariant(), KxQItem::Synchronized);
    QCOMPARE(spy.count(), 4);
}

// The cache takes a value only when it is valid and Synchronized. So 5 is not kept, 6 is, an
// invalid value replaces it in neither state, and 7 does replace it.
void TstKxQItem::cachedValueSurvivesGoingOffline()
{
    KxQItemLocal item;
    item.produceValue(5, KxQItem::Requested);
    QVERIFY(!item.hasCachedValue());
    item.produceValue(6, KxQItem::Synchronized);
    item.produceValue(QVariant(), KxQItem::Offline);
    QVERIFY(item.hasCachedValue());
    QCOMPARE(item.cachedValue(), QVariant(6));
    item.produceValue(QVariant(), KxQItem::Synchronized);
    QCOMPARE(item.cachedValue(), QVariant(6));
    item.produceValue(7, KxQItem::Synchronized);
    QCOMPARE(item.cachedValue(), QVariant(7));
    item.clearCachedValue();
    QVERIFY(!item.hasCachedValue());
}

void TstKxQItem::removalProtocol()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* dc =
        service.item->itemGetOrCreate(QStringLiteral("Dc/0/Voltage"))->itemParent()->itemParent();
    // A second child, so that the logged counts go from 2 to 1 and not down to an empty service.
    service.item->itemGetOrCreate(QStringLiteral("Ac"));
    KxQItem* zero = dc->itemChild(0);
    KxQItem* voltage = zero->itemChild(0);

    QStringList log;
    // While this signal is sent the child is still counted and can still be found by its path. By
    // childRemoved it is out of the count.
    connect(service.item, &KxQItem::childAboutToBeRemoved, this, [&](KxQItem* child) {
        log << QStringLiteral("aboutToBeRemoved %1 count %2")
                   .arg(child->id())
                   .arg(service.item->itemChildCount());
        QCOMPARE(service.item->itemGet(QStringLiteral("Dc")), child);
    });
    connect(service.item, &KxQItem::childRemoved, this, [&](KxQItem* child) {
        log << QStringLiteral("removed %1 count %2")
                   .arg(child->id())
                   .arg(service.item->itemChildCount());
    });
    // Each item of the subtree reports for itself that it has left, from the top down and after
    // the parent's childRemoved.
    for (KxQItem* item : {dc, zero, voltage})
        connect(item, &KxQItem::removedFromTree, this,
                [&log, item] { log << QStringLiteral("gone ") + item->id(); });

    // Turns null when the item is destroyed, which separates "out of the tree" from "deleted".
    QPointer<KxQItem> guard(voltage);
    QVERIFY(service.item->itemRemoveChild(dc));
    QCOMPARE(log, (QStringList{"aboutToBeRemoved Dc count 2", "removed Dc count 1", "gone Dc",
                               "gone 0", "gone Voltage"}));
    QVERIFY(!service.item->itemGet(QStringLiteral("Dc/0/Voltage")));
    QVERIFY(voltage->isRemoved());
    // Still there until the event loop runs: a model may still hold it.
    QVERIFY(guard);
    QCOMPARE(voltage->id(), QStringLiteral("Voltage"));
    // The links inside the removed subtree stay intact, so relative ids below its top still work.
    QCOMPARE(voltage->getRelId(dc), QStringLiteral("/0/Voltage"));
    // No event loop runs in this test, so the deferred deletes have to be sent by hand. The plain
    // pointer voltage must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);

    // Null and an item that is not a child are refused. The stranger lives on the stack, so it
    // must not be taken for deletion.
    QVERIFY(!service.item->itemRemoveChild(nullptr));
    KxQItemLocal stranger;
    QVERIFY(!service.item->itemRemoveChild(&stranger));
}

// Deleting an item without itemRemoveChild() must have the same effect on the parent: each removal
// signal once, no child left, and the path below it no longer found.
void TstKxQItem::directDeleteLeavesTreeCleanly()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* a = service.item->itemGetOrCreate(QStringLiteral("a/b"))->itemParent();
    QSignalSpy aboutToBeRemoved(service.item, &KxQItem::childAboutToBeRemoved);
    QSignalSpy removed(service.item, &KxQItem::childRemoved);
    delete a;
    QCOMPARE(aboutToBeRemoved.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(service.item->itemChildCount(), 0);
    QVERIFY(!service.item->itemGet(QStringLiteral("a/b")));
}

void TstKxQItem::itemTravelsInVariant()
{
    KxQItemLocal item;
    // Stored as an item pointer, it can also be read back as a QObject pointer, because Qt knows
    // that the class derives from QObject.
    const QVariant v = QVariant::fromValue(&item);
    QCOMPARE(v.value<KxQItem*>(), &item);
    QCOMPARE(v.value<QObject*>(), &item);
}

void TstKxQItem::loaderPreviewCommitDiscard()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* a = service.item->itemGetOrCreateAndProduce(QStringLiteral("a"), 1);
    KxQItem* b = service.item->itemGetOrCreateAndProduce(QStringLiteral("b"), 2);
    KxQItem* c = service.item->itemGetOrCreateAndProduce(QStringLiteral("c"), 3);
    KxQItemLoader loader(KxQItems::getRoot());

    // Staging shows the new value in the item itself with state Preview. Nothing is sent to the
    // producer yet.
    loader.addItem(a, 10);
    loader.addItem(b, 2);          // same as now: staged, no change
    loader.addItem(c, QVariant()); // nothing to stage
    // a and b are staged, but only a differs from its earlier value, hence 2 and 1. c was not
    // staged and keeps its state.
    QCOMPARE(loader.count(), 2);
    QCOMPARE(loader.changeCount(), 1);
    QCOMPARE(a->state(), KxQItem::Preview);
    QCOMPARE(a->getLocalValue(), QVariant(10));
    QCOMPARE(c->state(), KxQItem::Synchronized);
    loader.addItem(a, 11); // restaging keeps the value from before the first
    // Brings back the value and state from before the first staging: a returns to 1, not to the 10
    // it showed in between.
    loader.discard();
    QCOMPARE(a->getLocalValue(), QVariant(1));
    QCOMPARE(a->state(), KxQItem::Synchronized);
    QCOMPARE(loader.count(), 0);
    QVERIFY(service.producer->writes.isEmpty());

    // Only what differs from the device is written; the rest shows the
    // device's value again.
    loader.addItem(a, 10);
    loader.addItem(b, 20);
    // Equals the device's 3, so commit() does not write it and only takes c from Preview back to
    // Synchronized.
    loader.addItem(c, 3);
    loader.commit();
    QCOMPARE(service.producer->writes.size(), 2);
    QCOMPARE(service.producer->writes[0].first, a);
    QCOMPARE(service.producer->writes[0].second, QVariant(10));
    QCOMPARE(service.producer->writes[1].first, b);
    // The write reached the recording producer, which sets Storing. A device would later produce
    // the value that ends this state.
    QCOMPARE(a->state(), KxQItem::Storing);
    QCOMPARE(c->state(), KxQItem::Synchronized);
    QCOMPARE(c->getLocalValue(), QVariant(3));
    QCOMPARE(loader.changeCount(), 0);
}

QTEST_GUILESS_MAIN(TstKxQItem)
#include "tst_kxqitem.moc"
