#include "platform/kxqitems/KxQuickItem.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// Shows values doubled, the way a unit conversion would; records the property
// hook.
class ScaledQuickItem : public KxQuickItem
{
public:
    QList<QByteArray> dynamicChanges;

    QVariant convertToDisplay(const QVariant& v) const override { return v.toDouble() * 2; }
    QVariant convertFromDisplay(const QVariant& v) const override { return v.toDouble() / 2; }

protected:
    void onDynamicPropertyChanged(const char* name) override
    {
        dynamicChanges << name;
        KxQuickItem::onDynamicPropertyChanged(name);
    }
};

// Records each binding with the item's state at that moment, and follows the
// item's text the way a subclass would through the hook.
class HookedQuickItem : public KxQuickItem
{
public:
    QList<QPair<KxQItem*, KxQItem::State>> bound;
    int itemTexts = 0;

protected:
    void onItemBound(KxQItem* item) override
    {
        bound.append({item, item->state()});
        connect(item, &KxQItem::textChanged, this, [this] { ++itemTexts; });
    }
};

class TstKxQuickItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { emptyRoot(); }

    void bindsWatchesAndFollows();
    void rebindAndDestructionRelease();
    void bindsWhenServiceAppears();
    void rebindsAfterRemoval();
    void viewersFollowTheBinding();
    void unboundHoldsLocalValue();
    void writeGoesThroughConversionAndProducer();
    void rangeAndPropertyHook();
    void bindHookOnEveryBinding();
    void text_data();
    void text();
};

void TstKxQuickItem::bindsWatchesAndFollows()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreate(QStringLiteral("Dc/0/Voltage"), true, false);
    KxQuickItem quick;
    QSignalSpy uidChanged(&quick, &KxQuickItem::uidChanged);
    QSignalSpy valueChanged(&quick, &KxQuickItem::valueChanged);
    QSignalSpy stateChanged(&quick, &KxQuickItem::stateChanged);

    quick.setUid(QStringLiteral("svc/Dc/0/Voltage"));
    QCOMPARE(uidChanged.count(), 1);
    QCOMPARE(quick.item(), item);
    QVERIFY(item->isWatched());
    QCOMPARE(service.producer->requests, QList<KxQItem*>{item}); // asked once on binding
    QCOMPARE(quick.state(), KxQuickItem::Requested);
    QVERIFY(!quick.value().isValid());

    valueChanged.clear();
    stateChanged.clear();
    item->produceValue(12.5, KxQItem::Synchronized);
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(stateChanged.count(), 1);
    QCOMPARE(quick.value(), QVariant(12.5));
    QCOMPARE(quick.getValue(false), QVariant(12.5));
    QCOMPARE(quick.state(), KxQuickItem::Synchronized);
    QCOMPARE(int(KxQuickItem::Synchronized), int(KxQItem::Synchronized));
}

void TstKxQuickItem::rebindAndDestructionRelease()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* a = service.item->itemGetOrCreate(QStringLiteral("a"), true, false);
    KxQItem* b = service.item->itemGetOrCreate(QStringLiteral("b"), true, false);
    {
        KxQuickItem quick;
        quick.setUid(QStringLiteral("svc/a"));
        quick.setUid(QStringLiteral("svc/b"));
        QVERIFY(!a->isWatched());
        QVERIFY(b->isWatched());
        QSignalSpy valueChanged(&quick, &KxQuickItem::valueChanged);
        a->produceValue(1); // no longer followed
        QCOMPARE(valueChanged.count(), 0);
        quick.setUid(QString());
        QVERIFY(!b->isWatched());
        quick.setUid(QStringLiteral("svc/b"));
    }
    QVERIFY(!b->isWatched());
}

void TstKxQuickItem::bindsWhenServiceAppears()
{
    KxQuickItem quick;
    quick.setUid(QStringLiteral("com.test.late/Serial"));
    QCOMPARE(quick.item(), nullptr);
    // Services are their owners' to make: the binding never creates one.
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 0);

    QSignalSpy valueChanged(&quick, &KxQuickItem::valueChanged);
    TestService service(QStringLiteral("com.test.late"));
    QVERIFY(quick.item());
    // Created below the service by its producer, then asked for.
    QCOMPARE(quick.item()->producer(), service.producer.get());
    QCOMPARE(service.producer->requests, QList<KxQItem*>{quick.item()});
    QVERIFY(valueChanged.count() >= 1);
    quick.item()->produceValue(QStringLiteral("HQ1234"));
    QCOMPARE(quick.text(), QStringLiteral("HQ1234"));
}

void TstKxQuickItem::rebindsAfterRemoval()
{
    auto service = std::make_unique<TestService>(QStringLiteral("svc"));
    KxQItem* first = service->item->itemGetOrCreateAndProduce(QStringLiteral("x"), 1);
    KxQuickItem quick;
    quick.setUid(QStringLiteral("svc/x"));
    QSignalSpy valueChanged(&quick, &KxQuickItem::valueChanged);

    // The item goes, its service stays: the binding takes the item that the
    // service's producer makes in its place.
    service->item->itemRemoveChild(first);
    QVERIFY(quick.item());
    QVERIFY(quick.item() != first);
    QVERIFY(!quick.value().isValid());
    QVERIFY(valueChanged.count() >= 1);

    // The service goes: the binding waits for it.
    service.reset();
    QCOMPARE(quick.item(), nullptr);
    QCOMPARE(quick.state(), KxQuickItem::Idle);
    TestService again(QStringLiteral("svc"));
    QVERIFY(quick.item());
    QCOMPARE(quick.item()->getRelId(again.item), QStringLiteral("/x"));
}

// A row keeps showing its value while the device's item is replaced (the
// device went and came back): the replacement is shown too, and its
// producer hears of it.
void TstKxQuickItem::viewersFollowTheBinding()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* first = service.item->itemGetOrCreateAndProduce(QStringLiteral("x"), 1);
    {
        KxQuickItem quick;
        quick.setUid(QStringLiteral("svc/x"));
        quick.addViewer();
        quick.addViewer(); // two rows show it
        QVERIFY(first->isShown());
        QCOMPARE(service.producer->shown, QList<KxQItem*>{first});

        service.producer->requests.clear();
        service.item->itemRemoveChild(first);
        KxQItem* second = quick.item();
        QVERIFY(second && second != first);
        QVERIFY(second->isShown());
        QCOMPARE(service.producer->shown, (QList<KxQItem*>{first, second}));
        QCOMPARE(service.producer->requests, QList<KxQItem*>{second});

        quick.removeViewer();
        QVERIFY(second->isShown());
        quick.removeViewer();
        quick.removeViewer(); // one too many is ignored
        QVERIFY(!second->isShown());
        quick.addViewer();
        QVERIFY(second->isShown());
    }
    // Released with the binding.
    QVERIFY(!service.item->itemGet(QStringLiteral("x"))->isShown());
}

void TstKxQuickItem::unboundHoldsLocalValue()
{
    KxQuickItem quick;
    QSignalSpy valueChanged(&quick, &KxQuickItem::valueChanged);
    QCOMPARE(quick.text(), QStringLiteral("--"));
    quick.setValue(42);
    quick.setValue(42);
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(quick.value(), QVariant(42));
    QCOMPARE(quick.getValue(true), QVariant(42));
    QCOMPARE(quick.text(), QStringLiteral("42"));
}

void TstKxQuickItem::writeGoesThroughConversionAndProducer()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("t"), 10.0);
    ScaledQuickItem quick;
    quick.setUid(QStringLiteral("svc/t"));
    QCOMPARE(quick.value(), QVariant(20.0));
    quick.setValue(50.0);
    QCOMPARE(service.producer->writes.size(), 1);
    QCOMPARE(service.producer->writes[0].first, item);
    QCOMPARE(service.producer->writes[0].second, QVariant(25.0));
    QCOMPARE(quick.value(), QVariant(20.0)); // until the device answers
    QCOMPARE(quick.state(), KxQuickItem::Storing);
}

void TstKxQuickItem::rangeAndPropertyHook()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("t"), 10.0);
    ScaledQuickItem quick;
    quick.setUid(QStringLiteral("svc/t"));
    QCOMPARE(quick.min(), 0.0);
    QCOMPARE(quick.max(), 1.0);
    QVERIFY(!quick.ownMin().isValid());

    QSignalSpy minChanged(&quick, &KxQuickItem::minChanged);
    QSignalSpy defaultMinChanged(&quick, &KxQuickItem::defaultMinChanged);
    QSignalSpy defaultChanged(&quick, &KxQuickItem::defaultChanged);
    item->itemProduceProperty("min", 5.0);
    item->itemProduceProperty("max", 30.0);
    item->itemProduceProperty("defaultValue", 7.0);
    item->itemProduceProperty("resolution", 0.1);
    QCOMPARE(quick.dynamicChanges, (QList<QByteArray>{"min", "max", "defaultValue", "resolution"}));
    QCOMPARE(minChanged.count(), 1);
    QCOMPARE(defaultChanged.count(), 1);
    QCOMPARE(quick.min(), 10.0);
    QCOMPARE(quick.max(), 60.0);
    QCOMPARE(quick.defaultValue(), QVariant(14.0));

    // An own minimum wins; the item's then only moves the default.
    quick.setMin(4.0);
    QCOMPARE(quick.ownMin(), QVariant(2.0));
    QCOMPARE(quick.min(), 4.0);
    minChanged.clear();
    defaultMinChanged.clear();
    item->itemProduceProperty("min", 6.0);
    QCOMPARE(minChanged.count(), 0);
    QCOMPARE(defaultMinChanged.count(), 1);
    QCOMPARE(quick.min(), 4.0);
    QCOMPARE(quick.defaultMin(), QVariant(12.0));
}

void TstKxQuickItem::text_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("item text") << QVariant(12.5) << "12.50 V" << QVariant() << "" << -1
                               << "12.50 V";
    QTest::newRow("value text") << QVariant(12.5) << QString() << QVariant() << "" << -1 << "12.5";
    QTest::newRow("unit, decimals from resolution")
        << QVariant(12.456) << "x" << QVariant(0.01) << "V" << -1 << "12.46V";
    QTest::newRow("unit without resolution")
        << QVariant(12.6) << "x" << QVariant() << "A" << -1 << "13A";
    QTest::newRow("fixed decimals") << QVariant(3) << "x" << QVariant(0.01) << "" << 1 << "3.0";
    QTest::newRow("no value") << QVariant() << "x" << QVariant() << "V" << 2 << "--";
    QTest::newRow("empty own text") << QVariant(1) << "" << QVariant() << "" << -1 << "--";
}

void TstKxQuickItem::text()
{
    QFETCH(QVariant, value);
    QFETCH(QString, itemText);
    QFETCH(QVariant, resolution);
    QFETCH(QString, unit);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    TestService service(QStringLiteral("svc"));
    KxQItem* item = service.item->itemGetOrCreateAndProduce(QStringLiteral("v"), value);
    if (!itemText.isNull())
        item->produceText(itemText);
    item->itemProduceProperty("resolution", resolution);
    KxQuickItem quick;
    quick.setUnit(unit);
    quick.setDecimals(decimals);
    quick.setUid(QStringLiteral("svc/v"));
    QCOMPARE(quick.text(), expected);
    QCOMPARE(quick.getText(false), expected);

    quick.setText(QStringLiteral("own"));
    QCOMPARE(quick.text(), QStringLiteral("own"));
    quick.setText(QString());
    QCOMPARE(quick.text(), expected);
}

void TstKxQuickItem::bindHookOnEveryBinding()
{
    HookedQuickItem quick;
    quick.setUid(QStringLiteral("svc/a"));
    QVERIFY(quick.bound.isEmpty()); // nothing to bind yet

    // The service appears later: the hook runs for the late binding, before
    // the item is asked for its value.
    auto service = std::make_unique<TestService>(QStringLiteral("svc"));
    QVERIFY(quick.item());
    KxQItem* first = quick.item();
    QCOMPARE(quick.bound.size(), 1);
    QCOMPARE(quick.bound.at(0).first, first);
    QCOMPARE(quick.bound.at(0).second, KxQItem::Idle);
    QCOMPARE(first->state(), KxQItem::Requested);

    // A replacement for a removed item is a binding too.
    service->item->itemRemoveChild(first);
    QVERIFY(quick.item() && quick.item() != first);
    QCOMPARE(quick.bound.size(), 2);
    QCOMPARE(quick.bound.at(1).first, quick.item());

    // Rebinding by uid: the hook's connection to the old item ends with it.
    KxQItem* old = quick.item();
    KxQItem* other = service->item->itemGetOrCreateAndProduce(QStringLiteral("b"), 1);
    quick.setUid(QStringLiteral("svc/b"));
    QCOMPARE(quick.bound.size(), 3);
    QCOMPARE(quick.bound.at(2).first, other);
    quick.itemTexts = 0;
    old->produceText(QStringLiteral("old"));
    QCOMPARE(quick.itemTexts, 0);
    other->produceText(QStringLiteral("new"));
    QCOMPARE(quick.itemTexts, 1);
}

QTEST_GUILESS_MAIN(TstKxQuickItem)
#include "tst_kxquickitem.moc"
