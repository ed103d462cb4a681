#include "registers/translate/KxregDataTranslator.h"

#include "platform/logcore/LogSecret.h"
#include "registers/translate/KxregTranslateLog.h"

#include "transport/KxRegisterIds.h"
#include <QtCore/QRegularExpression>

namespace {

using Kxreg = KxregDictionary::Kxreg;
using Path = KxregDictionary::Path;

constexpr ushort kAckRegister = KxReg::Ack;

const char* stateString(int state)
{
    switch (state) {
    case KxQItem::Idle:
        return "Idle";
    case KxQItem::Offline:
        return "Offline";
    case KxQItem::Requested:
        return "Requested";
    case KxQItem::Storing:
        return "Storing";
    case KxQItem::Synchronized:
        return "Synchronized";
    case KxQItem::Preview:
        return "Preview";
    default:
        return "Unknown state";
    }
}

// A value as it may appear in a log line: redacted when it belongs to a
// secret register.
struct LoggedValue
{
    bool secret;
    QVariant value;
};

QDebug operator<<(QDebug debug, const LoggedValue& v)
{
    if (!v.secret)
        return debug << v.value;
    if (v.value.metaType().id() == QMetaType::QByteArray)
        return debug << kxlog::secret(v.value.toByteArray());
    return debug << kxlog::secret(v.value.toString());
}

QVariant applyConversion(const Path::KxregConversion& c, const QList<QVariant>& values)
{
    const QVariant first = values.isEmpty() ? QVariant() : values.first();
    switch (c.conversion) {
    case Path::Value:
        return first;
    case Path::Index:
        if (values.size() == 1 && first.metaType().id() == QMetaType::QVariantList) {
            const QVariantList inner = first.toList();
            return c.param >= 0 && c.param < inner.size() ? inner.at(c.param) : first;
        }
        return c.param >= 0 && c.param < values.size() ? values.at(c.param) : first;
    case Path::Mask:
        return QVariant(int((first.toUInt() & quint32(c.param)) != 0 ? 1 : 0));
    case Path::Equal:
        return QVariant(int(first == QVariant(int(c.param)) ? 1 : 0));
    }
    return {};
}

bool isTrue(const QVariant& v)
{
    return v.toBool();
}

bool pathHasSecret(const Path* p)
{
    for (const Path::Kxregs& entry : p->kxregs) {
        for (const Path::KxregConversion& c : entry.conversions) {
            if (kxlog::isSecretRegister(c.kxregDef->id))
                return true;
        }
    }
    return false;
}

} // namespace

KxregDataTranslator::KxregDataTranslator(const KxregDictionary& dictionary, KxQItem* rootItem,
                                         ushort productId, QObject* parent)
    : QObject(parent), mDictionary(dictionary), mRootItem(rootItem), mProductId(productId),
      mAcknowledgement(dictionary, rootItem)
{
}

KxregDataTranslator::~KxregDataTranslator() = default;

void KxregDataTranslator::setItemHooks(ItemHooks hooks)
{
    mHooks = std::move(hooks);
}

void KxregDataTranslator::clearDeviceData()
{
    mKxregValues.clear();
    mRawPayloads.clear();
    mActiveAlternatives.clear();
}

void KxregDataTranslator::requestValue(KxQItem* item, const QString& path)
{
    const Path* def = mDictionary.pathOrInstance(path);
    if (!def) {
        // Pages bind paths to learn whether a device has them (the trend
        // paths above all, and the device list's boot-loader flag on every
        // row, which only some transports know): one line per path, not one
        // per read, and no warning for what is asked of every device.
        if (!mUnsupportedPaths.contains(path)) {
            mUnsupportedPaths.insert(path);
            if (path.startsWith(QLatin1String("/Trends/")) ||
                path == QLatin1String("/inBootloader"))
                tcDebug(lcKxregTranslate) << "requestValue"
                                          << "Unsupported path:" << path;
            else
                tcWarning(lcKxregTranslate) << "requestValue"
                                            << "Unsupported path:" << path;
        }
        item->produceValue(QVariant(), KxQItem::Requested);
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }

    mActiveAlternatives.remove(def);

    const Path::Conversions* conversions =
        def->findKxregConversionsForProduct(mProductId, 0, nullptr);
    if (!conversions) {
        tcWarning(lcKxregTranslate).noquote()
            << "requestValue"
            << "No KXREGs found for" << path << "for productId" << kxregHexId(mProductId);
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    readBack(item, *conversions);
}

QList<ushort> KxregDataTranslator::readRegisters(const QString& path) const
{
    QList<ushort> ids;
    const Path* def = mDictionary.pathOrInstance(path);
    const Path::Conversions* conversions =
        def ? def->findKxregConversionsForProduct(mProductId, 0, nullptr) : nullptr;
    if (!conversions)
        return ids;
    for (const Path::KxregConversion& c : *conversions) {
        if (!c.kxregDef->isCommand && !c.kxregDef->isPush)
            ids.append(c.kxregDef->id);
    }
    return ids;
}

void KxregDataTranslator::readBack(KxQItem* item, const Path::Conversions& conversions)
{
    for (const Path::KxregConversion& c : conversions) {
        if (c.kxregDef->isCommand)
            item->produceValue(QVariant(), KxQItem::Synchronized);
        else if (!c.kxregDef->isPush) // its replies come only as answers to writes
            emit publishRequest(c.kxregDef->id);
    }
}

void KxregDataTranslator::publish(const KxIf::Message& message)
{
    const ushort r = message.registerId;
    if (r != kAckRegister && isFailure(message.result)) {
        // A write that failed leaves the setting as the device last reported
        // it: the row goes back to that value instead of to nothing, and
        // waits for the read that confirms it. Only a read that fails too
        // leaves it unknown.
        QList<KxQItem*> storing = itemsOf(r);
        const bool onTheWay = message.result != KxIf::Message::UnknownRegister;
        for (KxQItem* item : std::as_const(storing))
            item->itemProduceProperty(FailedOnTheWayProperty, onTheWay);
        storing.removeIf([](const KxQItem* item) { return item->state() != KxQItem::Storing; });
        updateItem(r, {QVariant()}, KxQItem::Offline);
        for (KxQItem* item : std::as_const(storing))
            item->produceValue(item->cachedValue(), KxQItem::Requested);
        const Kxreg* def = storing.isEmpty() ? nullptr : mDictionary.kxregForProduct(r, mProductId);
        if (def && !def->isCommand && !def->isPush)
            emit publishRequest(r);
        return;
    }
    if (r != kAckRegister && isRefusal(message.result)) {
        deviceRefused(r);
        return;
    }

    if (r == kAckRegister) {
        mAcknowledgement.take(message);
        return;
    }

    const Kxreg* def = mDictionary.kxregForProduct(r, mProductId);
    if (!def) {
        // Text blocks report every register they carry, mapped or not: one
        // line per register.
        if (!mUnmappedRegisters.contains(r)) {
            mUnmappedRegisters.insert(r);
            tcInfo(lcKxregTranslate).noquote() << "publish"
                                               << "KXREG has no associated path:" << kxregHexId(r);
        }
        return;
    }
    const ushort length = message.data ? message.length : 0;
    if (length >= 1 && !def->fromKxreg) {
        tcWarning(lcKxregTranslate).noquote()
            << "publish"
            << "KXREG has no translation function:" << kxregHexId(r);
        return;
    }

    if (def->onChangeRetrieveAll || !def->onChangeRetrieve.isEmpty()) {
        const QByteArray payload(reinterpret_cast<const char*>(message.data), length);
        const auto stored = mRawPayloads.constFind(r);
        bool changed = def->isCommand;
        if (stored == mRawPayloads.constEnd())
            mRawPayloads.insert(r, payload);
        else
            changed = changed || *stored != payload;
        if (changed) {
            mRawPayloads.insert(r, payload);
            resetDependants(def, r);
        }
    }

    const QList<QVariant> values =
        def->fromKxreg ? def->fromKxreg(message.data, length) : QList<QVariant>{QVariant()};
    if (def->keepValues)
        mKxregValues.insert(r, values);
    updateItem(r, values, KxQItem::Synchronized);
}

bool KxregDataTranslator::isResettable(KxQItem* item) const
{
    if (mHooks.isResettable)
        return mHooks.isResettable(item);
    return item->isLeaf();
}

void KxregDataTranslator::resetItem(KxQItem* item)
{
    if (mHooks.reset) {
        mHooks.reset(item);
        return;
    }
    if (item->state() == KxQItem::Idle)
        return;
    item->setState(KxQItem::Idle);
    if (item->isWatched())
        item->getValue();
}

void KxregDataTranslator::resetDependants(const Kxreg* def, ushort kxregId)
{
    if (!mRootItem)
        return;
    if (def->onChangeRetrieveAll) {
        const QList<KxQItem*> all = mRootItem->findChildren<KxQItem*>();
        for (KxQItem* item : all) {
            if (item->isRemoved() || !isResettable(item))
                continue;
            const Path* p = mDictionary.path(item->getRelId(mRootItem));
            if (!p)
                continue;
            const Path::Conversions* conversions =
                p->findKxregConversionsForProduct(mProductId, 0, nullptr);
            if (!conversions)
                continue;
            for (const Path::KxregConversion& c : *conversions) {
                if (c.kxregDef->isCommand || c.kxregDef == def)
                    continue;
                tcDebug(lcKxregTranslate).noquote()
                    << "publish"
                    << "Calling reset on" << item->uniqueId()
                    << "because of onChangeRetrieveAll on kxreg" << kxregHexId(kxregId);
                resetItem(item);
            }
        }
        return;
    }
    for (const Kxreg* target : def->onChangeRetrieve) {
        const auto range = mDictionary.pathsByKxreg().equal_range(target->id);
        for (auto it = range.first; it != range.second; ++it) {
            KxQItem* item = mRootItem->itemGet(it->first->path);
            if (!item || !isResettable(item))
                continue;
            tcDebug(lcKxregTranslate).noquote()
                << "publish"
                << "Calling reset on" << item->uniqueId() << "because of onChangeRetrieve on kxreg"
                << kxregHexId(kxregId);
            resetItem(item);
        }
    }
}

void KxregDataTranslator::updateItem(ushort kxregId, const QList<QVariant>& values,
                                     KxQItem::State state)
{
    static const QRegularExpression indexSearch(QStringLiteral("\\[([0-9]+)\\]"));
    const bool secret = kxlog::isSecretRegister(kxregId);

    // A push reply reaches its marker item (element 0 unless the register
    // names another) last, and that item always changes to Synchronized, so
    // a watcher of it sees one change per reply with every other element
    // already holding that reply.
    const Kxreg* reg = mDictionary.kxregForProduct(kxregId, mProductId);
    const bool push = reg && reg->isPush && state == KxQItem::Synchronized;
    const auto range = mDictionary.pathsByKxreg().equal_range(kxregId);
    for (int pass = 0; pass < (push ? 2 : 1); ++pass)
        for (auto it = range.first; it != range.second; ++it) {
            const Path* p = it->first;
            const int j = it->second;
            Path::AltKxregType altType = Path::ByPriority;
            const Path::Conversions* conversions =
                p->findKxregConversionsForProduct(mProductId, kxregId, &altType);
            const bool marker = push && conversions && j < conversions->size() &&
                                conversions->at(j).conversion == Path::Index &&
                                conversions->at(j).param == reg->pushMarker;
            if (push && marker != (pass == 1))
                continue;
            if (!conversions) {
                tcDebug(lcKxregTranslate).noquote()
                    << "updateItem"
                    << "KXREG not for this product" << kxregHexId(kxregId);
                continue;
            }
            // The position comes from whichever product entry registered it;
            // only a position inside this product's entry can be used.
            if (j >= conversions->size() || conversions->at(j).kxregDef->id != kxregId)
                continue;

            if (altType == Path::ByPriority) {
                const int n = int(conversions->size());
                const int active = n == 1 ? 0 : mActiveAlternatives.value(p, n - 1);
                if (active < j) {
                    tcDebug(lcKxregTranslate)
                        << "updateItem"
                        << "Skipping because a higher priority kxreg is active";
                    continue;
                }
                if (state == KxQItem::Offline && active > j) {
                    tcDebug(lcKxregTranslate)
                        << "updateItem"
                        << "Skipping because state is offline and lower priority is active";
                    continue;
                }
            }

            QString itemPath = p->path;
            if (!p->ipath.isEmpty()) {
                itemPath = p->ipath;
                bool skip = false;
                QRegularExpressionMatch m = indexSearch.match(itemPath);
                while (m.hasMatch()) {
                    const int k = m.captured(1).toInt();
                    if (k < values.size() && values.at(k).isValid()) {
                        itemPath.replace(m.capturedStart(), m.capturedLength(),
                                         QString::number(values.at(k).toUInt()));
                        m = indexSearch.match(itemPath);
                    } else {
                        tcDebug(lcKxregTranslate)
                            << "updateItem"
                            << "Skipping because of ipath functionality with invalid data:"
                            << itemPath;
                        skip = true;
                        break;
                    }
                }
                if (skip)
                    continue;
            }

            QVariant value;
            float resolution = 0.0f;
            if (altType == Path::ByPriority) {
                const Path::KxregConversion& c = conversions->at(j);
                resolution = c.kxregDef->resolution;
                if (state == KxQItem::Synchronized)
                    value = applyConversion(c, values);
                mActiveAlternatives.insert(p, j);
            } else {
                for (const Path::KxregConversion& c : *conversions) {
                    const QList<QVariant> stored =
                        mKxregValues.value(c.kxregDef->id, QList<QVariant>{QVariant()});
                    resolution = c.kxregDef->resolution;
                    if (state != KxQItem::Synchronized)
                        continue;
                    const QVariant v = applyConversion(c, stored);
                    if (v.isValid()) {
                        value = v;
                        if (isTrue(v))
                            break;
                    }
                }
            }

            if (!mRootItem)
                return;
            // Created quietly: the value is produced right below, a read would only
            // ask the device again.
            KxQItem* item = mRootItem->itemGetOrCreate(itemPath, true, false);
            if (!item)
                continue;
            tcDebug(lcKxregTranslate).noquote()
                << "updateItem"
                << "From device: " << item->uniqueId() << resolution << stateString(item->state())
                << LoggedValue{secret, item->getLocalValue()} << "=>" << stateString(state)
                << LoggedValue{secret, value};
            if (marker && item->state() == KxQItem::Synchronized)
                item->produceValue(item->getLocalValue(), KxQItem::Requested);
            item->produceValue(value, state, true);
            if (resolution != 0.0f) {
                tcDebug(lcKxregTranslate).noquote()
                    << "updateItem"
                    << "Setting resolution of" << item->uniqueId() << "to" << resolution;
                item->itemProduceProperty("resolution", QVariant(double(resolution)),
                                          KxQItem::Synchronized);
            }
        }
}

bool KxregDataTranslator::isFailure(qint32 result)
{
    // Failures on the way to the device (a value that is merely not known
    // yet is not one), and the device's answer that it lacks the register.
    return (result < 0 && result != KxIf::Message::NotAvailable) ||
           result == KxIf::Message::UnknownRegister;
}

bool KxregDataTranslator::isRefusal(qint32 result)
{
    return result == KxIf::Message::BadParameter || result == KxIf::Message::ReadOnly;
}

void KxregDataTranslator::deviceRefused(ushort kxregId)
{
    // Whatever bytes a refusal carries (a set's answer echoes the written
    // ones), they are not the device's value. A write waiting on the register
    // goes back to waiting for that value, which the read after every write
    // brings; a read ends without one; a value already held stays.
    mKxregValues.remove(kxregId); // may hold the refused field of an index write
    const QList<KxQItem*> items = itemsOf(kxregId);
    for (KxQItem* item : items) {
        tcDebug(lcKxregTranslate).noquote()
            << "publish"
            << "Refused by device:" << item->uniqueId() << stateString(item->state());
        switch (item->state()) {
        case KxQItem::Storing:
            item->produceValue(item->getLocalValue(), KxQItem::Requested, true);
            break;
        case KxQItem::Idle:
        case KxQItem::Requested:
            item->produceValue(QVariant(), KxQItem::Offline);
            break;
        default:
            break;
        }
    }
}

QList<KxQItem*> KxregDataTranslator::itemsOf(ushort kxregId) const
{
    // The plain (not indexed) items that show this register for this product.
    QList<KxQItem*> items;
    if (!mRootItem)
        return items;
    const auto range = mDictionary.pathsByKxreg().equal_range(kxregId);
    for (auto it = range.first; it != range.second; ++it) {
        const Path* p = it->first;
        if (!p->ipath.isEmpty() || !p->findKxregConversionsForProduct(mProductId, kxregId, nullptr))
            continue;
        if (KxQItem* item = mRootItem->itemGet(p->path))
            items.append(item);
    }
    return items;
}

void KxregDataTranslator::refuseWrite(KxQItem* item, const Path::Conversions& conversions)
{
    // The item was put in Storing by the write; it goes back to waiting for
    // the device's own value, which the read brings, so the user sees the
    // setting that is really in force.
    item->produceValue(item->getLocalValue(), KxQItem::Requested, true);
    readBack(item, conversions);
}

bool KxregDataTranslator::writesRegister(const QString& path) const
{
    const Path* def = mDictionary.path(path);
    const Path::Conversions* conversions =
        def ? def->findKxregConversionsForProduct(mProductId, 0, nullptr) : nullptr;
    return conversions && !conversions->isEmpty();
}

void KxregDataTranslator::setValue(KxQItem* item, const QVariant& value)
{
    const QString path = mRootItem ? item->getRelId(mRootItem) : QString();
    const Path* def = mDictionary.path(path);
    const bool secret = def && pathHasSecret(def);
    tcDebug(lcKxregTranslate).noquote() << "setValue"
                                        << "To device:" << path << LoggedValue{secret, value};
    if (!def) {
        tcWarning(lcKxregTranslate) << "setValue"
                                    << "Unsupported path:" << path;
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }

    const Path::Conversions* conversions =
        def->findKxregConversionsForProduct(mProductId, 0, nullptr);
    if (!conversions || conversions->isEmpty()) {
        tcWarning(lcKxregTranslate) << "setValue"
                                    << "No KXREGs specified for this product:" << path;
        // As a read of the path ends: this product has no such setting.
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    if (conversions->size() > 1) {
        tcWarning(lcKxregTranslate)
            << "setValue"
            << "Setting paths with alternative kxregs is not supported at the moment:" << path;
        refuseWrite(item, *conversions);
        return;
    }
    const Path::KxregConversion& c = conversions->first();
    const Kxreg* reg = c.kxregDef;
    if (!reg->toKxreg) {
        tcWarning(lcKxregTranslate) << "setValue"
                                    << "No conversion function for" << path;
        refuseWrite(item, *conversions);
        return;
    }

    QList<QVariant> values{value};
    const bool indexWrite = c.conversion == Path::Index;
    if (indexWrite) {
        // The other fields of the register are written back as last read;
        // without a read they are unknown, and zero-filling them would change
        // settings the user never touched.
        const auto stored = mKxregValues.constFind(reg->id);
        if (stored == mKxregValues.constEnd() || c.param < 0) {
            tcCritical(lcKxregTranslate).noquote()
                << "setValue"
                << "Refusing index write to" << path << "of KXREG" << kxregHexId(reg->id)
                << "whose other fields have not been read";
            refuseWrite(item, *conversions);
            return;
        }
        values = *stored;
        while (values.size() < c.param + 1)
            values.append(QVariant());
        values[c.param] = value;
    }
    const QByteArray payload = reg->toKxreg(values);
    if (payload.isEmpty() && reg->encoderRefusesWithEmpty) {
        tcCritical(lcKxregTranslate).noquote()
            << "setValue"
            << "Value out of range for" << path << "of KXREG" << kxregHexId(reg->id) << ":"
            << LoggedValue{secret, value};
        refuseWrite(item, *conversions);
        return;
    }
    if (indexWrite)
        mKxregValues.insert(reg->id, values);
    emit setRequest(reg->id, payload);
}
