/*
 * Keeps a Qt item subtree in step with a C item tree. The constructor finds or creates the
 * subtree's top item, registers as the C root's observer and replays what the C tree already
 * holds. From then on itemChanged() carries values and texts from C to Qt through mirror(), and
 * writeItemValue() carries writes from Qt to C. Both directions rely on mCItems, which pairs a Qt
 * item with its C item from the first time it is mirrored until it leaves the Qt tree.
 */
#include "platform/kxqitems/KxQItemsFromC.h"

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QVariantList>

KxQItemsFromC::KxQItemsFromC(KxQItem* root, const QString& id, KxItem* cRoot, QObject* parent)
    : KxQItemProducer(parent), mCRoot(cRoot)
{
    KxQItem* services = root ? root->itemGet(id) : nullptr;
    if (!services && root) {
        services = createItem();
        // A refused child is still owned here, so it is deleted and the bridge runs without a top
        // item, as it does for a null root.
        if (!root->itemAddChild(id, services)) {
            delete services;
            services = nullptr;
        }
    }
    setServices(services);
    // The host's tree may drop the mirror (its device went): from then on
    // there is nothing to show the C items in.
    if (services)
        connect(services, &KxQItem::removedFromTree, this, [this] {
            // With no top item mirror() returns null, so later C changes are dropped in
            // itemChanged().
            setServices(nullptr);
            mCItems.clear();
        });
    if (!mCRoot)
        return;
    mCRoot->observer = this;
    // What the C side published before the bridge came.
    std::vector<KxItem*> pending{mCRoot};
    // A parent is taken off the stack before its children are pushed. Items with neither value nor
    // formatter are passed over, but their children are still visited.
    while (!pending.empty()) {
        KxItem* item = pending.back();
        pending.pop_back();
        if (item != mCRoot && (item->value.type != KxVtNone || item->formatter))
            itemChanged(item);
        for (auto& child : item->children)
            pending.push_back(child.second.get());
    }
}

KxQItemsFromC::~KxQItemsFromC()
{
    // Another observer may have taken the slot since, and its registration must stay.
    if (mCRoot && mCRoot->observer == this)
        mCRoot->observer = nullptr;
}

KxQItem* KxQItemsFromC::createItem()
{
    // Not a KxQItemLocal: a write must reach writeItemValue.
    return new KxQItem(this);
}

int KxQItemsFromC::writeItemValue(KxQItem* item, const QVariant& value)
{
    KxItem* cItem = mCItems.value(item);
    if (!cItem)
        return KxQItemProducer::writeItemValue(item, value);
    // Holds the UTF-8 bytes a text variant points to, so it has to live until kxItemSet() returns.
    QByteArray storage;
    return kxItemSet(cItem, fromQVariant(value, &storage)) ? 0 : -1;
}

KxQItem* KxQItemsFromC::mirror(KxItem* item)
{
    KxQItem* services = this->services();
    if (!services || !item || item == mCRoot)
        return services;
    const QString path = QString::fromStdString(kxItemPath(item, mCRoot));
    KxQItem* qItem = services->itemGetOrCreate(path, true, false);
    if (!qItem)
        return nullptr;
    // Each change of an item comes through here, so the pairing and its connection are made only
    // the first time.
    if (!mCItems.contains(qItem)) {
        mCItems.insert(qItem, item);
        connect(qItem, &KxQItem::removedFromTree, this, [this, qItem] { mCItems.remove(qItem); });
    }
    return qItem;
}

void KxQItemsFromC::itemChanged(KxItem* item)
{
    KxQItem* qItem = mirror(item);
    if (!qItem || qItem == services())
        return;
    if (kxVariantValidity(item->value) != 1) {
        // Text before value here too, and both go out empty as Offline.
        qItem->produceText(QString(), KxQItem::Offline);
        qItem->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    // The formatter may turn the value into another (a number into a name):
    // the Qt item shows what it left. The text goes first, so that a reader
    // of the text in its value handler sees the text of the new value.
    const QString text = QString::fromStdString(kxItemText(item));
    qItem->produceText(text, KxQItem::Synchronized);
    qItem->produceValue(toQVariant(item->value), KxQItem::Synchronized);
}

QVariant KxQItemsFromC::toQVariant(const KxVariant& v)
{
    if (kxVariantValidity(v) != 1)
        return QVariant();
    switch (v.type) {
    case KxVtSn8:
    case KxVtSn16:
    case KxVtSn24:
    case KxVtSn32:
        return QVariant(int(v.value.sn32));
    case KxVtFloat:
        return QVariant(double(v.value.f));
    case KxVtText:
    case KxVtOwnedText:
        return QVariant(QString::fromUtf8(v.value.text));
    case KxVtBuffer:
    case KxVtOwnedBuffer:
        // Copies `count` bytes, so zero bytes inside the buffer survive.
        return QVariant(QByteArray(static_cast<const char*>(v.value.ptr), v.count));
    case KxVtFloatArray: {
        QVariantList list;
        for (int i = 0; i < v.count; ++i)
            list.append(double(static_cast<const float*>(v.value.ptr)[i]));
        return list;
    }
    case KxVtSn32Array: {
        QVariantList list;
        for (int i = 0; i < v.count; ++i)
            list.append(static_cast<const int32_t*>(v.value.ptr)[i]);
        return list;
    }
    case KxVtTextArray:
    case KxVtOwnedTextArray: {
        QVariantList list;
        for (int i = 0; i < v.count; ++i)
            list.append(QString::fromUtf8(static_cast<const char* const*>(v.value.ptr)[i]));
        return list;
    }
    // Any valid type without a case above is read as an unsigned 32-bit number.
    default:
        return QVariant(uint(v.value.un32));
    }
}

KxVariant KxQItemsFromC::fromQVariant(const QVariant& value, QByteArray* storage)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return KxVariant{};
    case QMetaType::Bool:
        return kxVariantUn32(value.toBool() ? 1 : 0);
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return kxVariantUn32(value.toUInt());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Keeps the low 32 bits: 4294967301 becomes 5.
        return kxVariantUn32(uint32_t(value.toULongLong()));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return kxVariantSn32(int32_t(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: {
        KxVariant v{};
        v.type = KxVtFloat;
        v.value.f = value.toFloat();
        return v;
    }
    default:
        *storage = value.toString().toUtf8();
        // The variant borrows the bytes in `storage`. A value with no string form becomes an empty
        // text.
        return kxVariantText(storage->constData());
    }
}
