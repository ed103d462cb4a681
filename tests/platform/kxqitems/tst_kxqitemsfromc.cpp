// The procedural item interface and its mirror in the Qt item tree: paths
// and handles, the context cell, formatters and setters, a write from the Qt
// side judged by the C setter, invalidation, and items published before the
// mirror came.
#include "platform/kxqitems/KxItemC.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemsFromC.h"

#include <QtTest/QtTest>

#include <cstdio>

namespace {

size_t plusOne(KxVariant* v, void* context, char* out, size_t size)
{
    // Converts in place, as a formatter may.
    v->value.un32 += 1;
    return size_t(
        std::snprintf(out, size, "%s%u", static_cast<const char*>(context), v->value.un32));
}

int setterCalls = 0;

// Takes even numbers only and publishes them doubled.
bool evenOnly(KxItem* item, void*, KxVariant* v)
{
    ++setterCalls;
    if (v->type != KxVtSn32 || v->value.sn32 % 2 != 0)
        return false;
    kxItemOwnerSet(item, kxVariantSn32(v->value.sn32 * 2));
    return true;
}

} // namespace

class TestKxQItemsFromC : public QObject
{
    Q_OBJECT

private slots:
    void pathsAndHandles();
    void validity_data();
    void validity();
    void mirrorShowsValuesAndTexts();
    void qtWritesReachTheSetter();
    void conversions_data();
    void conversions();
};

void TestKxQItemsFromC::pathsAndHandles()
{
    KxItem root;
    KxItem* a = kxItemGetOrCreateUid(&root, "Devices/0/Config/ShortId");
    QVERIFY(a);
    QCOMPARE(kxItemGetOrCreateUid(&root, "/Devices//0/Config/ShortId"), a);
    QCOMPARE(kxItemGet(&root, "Devices/0"), a->parent->parent);
    QVERIFY(!kxItemGet(&root, "Devices/1"));
    QCOMPARE(QString::fromStdString(kxItemPath(a, &root)), "Devices/0/Config/ShortId");
    int record = 7;
    *kxItemCtx(a) = &record;
    QCOMPARE(*kxItemCtx(kxItemGetOrCreateUid(&root, "Devices/0/Config/ShortId")),
             static_cast<void*>(&record));
    // Without a setter a write is published.
    QVERIFY(kxItemSet(a, kxVariantUn32(4)));
    QCOMPARE(a->value.value.un32, 4u);
}

void TestKxQItemsFromC::validity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("n");
    QTest::addColumn<int>("validity");
    QTest::newRow("none") << 0 << 0u << 0;
    QTest::newRow("un8 invalid") << 1 << 0xFFu << 0;
    QTest::newRow("sn8 invalid") << 2 << 0x7Fu << 0;
    QTest::newRow("sn8 valid") << 2 << 0x80u << 1;
    QTest::newRow("un24 invalid") << 5 << 0xFFFFFFu << 0;
    QTest::newRow("sn32 invalid") << 8 << 0x7FFFFFFFu << 0;
    QTest::newRow("bit never invalid") << 32 << 1u << 1;
    QTest::newRow("3-bit field all set") << 34 << 7u << 0;
    QTest::newRow("3-bit field") << 34 << 6u << 1;
    QTest::newRow("no such kind") << 77 << 0u << -1;
}

void TestKxQItemsFromC::validity()
{
    QFETCH(int, type);
    QFETCH(uint, n);
    QFETCH(int, validity);
    KxVariant v{};
    v.type = uint8_t(type);
    v.value.un32 = n;
    QCOMPARE(kxVariantValidity(v), validity);
}

void TestKxQItemsFromC::mirrorShowsValuesAndTexts()
{
    KxItem cRoot;
    kxItemOwnerSet(kxItemGetOrCreateUid(&cRoot, "Early"), kxVariantUn32(5));
    KxQItem root;
    KxQItemsFromC bridge(&root, QStringLiteral("Mirror"), &cRoot);
    QCOMPARE(bridge.services(), root.itemGet("Mirror"));
    // Published before the mirror came.
    QCOMPARE(root.itemGet("Mirror/Early")->getLocalValue().toUInt(), 5u);

    KxItem* counted = kxItemGetOrCreateUid(&cRoot, "Sub/Counted");
    static char prefix[] = "n=";
    kxItemSetFmt(counted, plusOne, prefix);
    kxItemOwnerSet(counted, kxVariantUn32(1));
    KxQItem* q = root.itemGet("Mirror/Sub/Counted");
    QVERIFY(q);
    QCOMPARE(q->getText(), QStringLiteral("n=2"));
    QCOMPARE(q->getLocalValue().toUInt(), 2u);
    QCOMPARE(q->state(), KxQItem::Synchronized);
    kxItemInvalidate(counted);
    QVERIFY(!q->getLocalValue().isValid());
    QCOMPARE(q->getText(), QString());
    QCOMPARE(q->state(), KxQItem::Offline);
    kxItemOwnerSet(counted, kxVariantUn32(9));
    QCOMPARE(q->getText(), QStringLiteral("n=10"));
    // A host reading the text when the value changes reads the new one.
    QStringList textsSeen;
    connect(q, &KxQItem::valueChanged, this, [&] { textsSeen << q->getText(); });
    kxItemOwnerSet(counted, kxVariantUn32(10));
    QCOMPARE(textsSeen, QStringList{QStringLiteral("n=11")});
    // A mirror gone from its tree no longer shows anything.
    root.itemRemoveChild(bridge.services());
    QVERIFY(!bridge.services());
    kxItemOwnerSet(counted, kxVariantUn32(3));
}

void TestKxQItemsFromC::qtWritesReachTheSetter()
{
    KxItem cRoot;
    KxQItem root;
    KxQItemsFromC bridge(&root, QStringLiteral("Mirror"), &cRoot);
    KxItem* even = kxItemGetOrCreateUid(&cRoot, "Even");
    kxItemSetSetter(even, evenOnly, nullptr);
    kxItemOwnerSet(even, kxVariantSn32(0));
    KxQItem* q = root.itemGet("Mirror/Even");
    setterCalls = 0;
    QCOMPARE(q->setValue(3), -1);
    QCOMPARE(q->getLocalValue().toInt(), 0);
    QCOMPARE(q->setValue(4), 0);
    QCOMPARE(q->getLocalValue().toInt(), 8);
    QCOMPARE(setterCalls, 2);
    // A C-side write goes through the setter too.
    QVERIFY(!kxItemSet(even, kxVariantSn32(5)));
    QCOMPARE(setterCalls, 3);
    // A Qt item with no C item behind it holds what it is given.
    KxQItem* local = bridge.services()->itemGetOrCreate("Connect", true, true);
    QCOMPARE(local->setValue(1), 0);
    QCOMPARE(local->getLocalValue().toInt(), 1);
    QVERIFY(!kxItemGet(&cRoot, "Connect"));
}

void TestKxQItemsFromC::conversions_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("back");
    QTest::newRow("int") << QVariant(-3) << int(KxVtSn32) << QVariant(-3);
    QTest::newRow("uint") << QVariant(3u) << int(KxVtUn32) << QVariant(3u);
    QTest::newRow("bool") << QVariant(true) << int(KxVtUn32) << QVariant(1u);
    QTest::newRow("double") << QVariant(0.5) << int(KxVtFloat) << QVariant(0.5);
    QTest::newRow("text") << QVariant(QStringLiteral("ab")) << int(KxVtText)
                          << QVariant(QStringLiteral("ab"));
    QTest::newRow("invalid") << QVariant() << int(KxVtNone) << QVariant();
}

void TestKxQItemsFromC::conversions()
{
    QFETCH(QVariant, in);
    QFETCH(int, type);
    QFETCH(QVariant, back);
    QByteArray storage;
    const KxVariant v = KxQItemsFromC::fromQVariant(in, &storage);
    QCOMPARE(int(v.type), type);
    QCOMPARE(KxQItemsFromC::toQVariant(v), back);
}

QTEST_GUILESS_MAIN(TestKxQItemsFromC)
#include "tst_kxqitemsfromc.moc"
