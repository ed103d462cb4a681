#include "registers/translate/KxregAcknowledgement.h"

#include "registers/translate/KxregTranslateLog.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

KxregAcknowledgement::KxregAcknowledgement(const KxregDictionary& dictionary, KxQItem* rootItem)
    : mDictionary(dictionary), mRootItem(rootItem)
{
}

void KxregAcknowledgement::take(const KxIf::Message& message) const
{
    // A short acknowledgement cannot name a register; dropping it is
    // safer than reporting a result against a guessed one.
    if (!message.data || message.length < 4) {
        tcWarning(lcKxregTranslate)
            << "publish"
            << "Short acknowledgement of" << message.length << "bytes dropped";
        return;
    }
    const QByteArray tail(reinterpret_cast<const char*>(message.data) + 4, message.length - 4);
    const bool previousFirmware = tail == PreviousFirmwareNote;
    take(qFromLittleEndian<quint16>(message.data), qFromLittleEndian<quint16>(message.data + 2),
         previousFirmware ? QString() : QString::fromUtf8(tail), previousFirmware);
}

void KxregAcknowledgement::take(ushort ackedId, int result, const QString& notRestored,
                                bool runsPreviousFirmware) const
{
    const auto range = mDictionary.pathsByKxreg().equal_range(ackedId);
    if (range.first == range.second) {
        tcWarning(lcKxregTranslate).noquote()
            << "handleAck"
            << "Acked KXREG has no associated path:" << kxregHexId(ackedId);
        return;
    }
    if (!mRootItem)
        return;
    for (auto it = range.first; it != range.second; ++it) {
        // An update's settings that were not written back, and its note,
        // come before its result, so whoever reads the result finds them; an
        // earlier update's are cleared.
        produceBeforeResult(it->first->path + QLatin1String("ResultNotRestored"),
                            QVariant(notRestored), !notRestored.isEmpty());
        produceBeforeResult(it->first->path + QLatin1String("ResultPreviousFirmware"),
                            QVariant(runsPreviousFirmware), runsPreviousFirmware);
        KxQItem* item =
            mRootItem->itemGetOrCreate(it->first->path + QLatin1String("Result"), true, false);
        if (!item)
            continue;
        tcDebug(lcKxregTranslate).noquote()
            << "handleAck"
            << "Ack from device: " << item->uniqueId() << QString::number(result, 16);
        item->produceValue(QVariant(result), KxQItem::Synchronized, true);
    }
}

void KxregAcknowledgement::produceBeforeResult(const QString& path, const QVariant& value,
                                               bool create) const
{
    // An item that was never made holds nothing to clear.
    KxQItem* item =
        create ? mRootItem->itemGetOrCreate(path, true, false) : mRootItem->itemGet(path);
    if (item)
        item->produceValue(value, KxQItem::Synchronized, true);
}
