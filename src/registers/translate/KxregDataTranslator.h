#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "registers/translate/KxregAcknowledgement.h"
#include "registers/translate/KxregDictionary.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>

// One device's side of the register dictionary: it turns the device's
// register notifications into values of the items below the device's service
// item, item reads into publishRequest() and item writes into setRequest().
// It sends nothing itself; the device service queues what the signals ask
// for. The dictionary is shared by every device and must outlive the
// translator; what the translator holds is the device's own state.
class KxregDataTranslator : public QObject
{
    Q_OBJECT

public:
    using Kxreg = KxregDictionary::Kxreg;
    using Path = KxregDictionary::Path;

    // The item property a register item gets when its request failed: true
    // when it failed on the way (the line went, the device never answered),
    // false when the device answered that it lacks the register. Only the
    // second tells that the device has no such setting or unit.
    static constexpr const char* FailedOnTheWayProperty = "failedOnTheWay";

    // How the translator resets the register items of its device when a
    // register asks for its dependants to be read again. The service library
    // owns the register items and their properties, so it hands these in;
    // without them every leaf item below the service item counts and a reset
    // sets it Idle and asks again for its value while it is watched.
    struct ItemHooks
    {
        // False for items that must not be reset (local items, items kept
        // over a disconnect, items that are no register items).
        std::function<bool(KxQItem* item)> isResettable;
        std::function<void(KxQItem* item)> reset;
    };

    KxregDataTranslator(const KxregDictionary& dictionary, KxQItem* rootItem, ushort productId,
                        QObject* parent = nullptr);
    ~KxregDataTranslator() override;

    void setItemHooks(ItemHooks hooks);

    const KxregDictionary& dictionary() const { return mDictionary; }
    KxQItem* rootItem() const { return mRootItem; }
    ushort productId() const { return mProductId; }

    // `path` is the item's path relative to the service item.
    void requestValue(KxQItem* item, const QString& path);
    // The registers a read of `path` asks the device for.
    QList<ushort> readRegisters(const QString& path) const;
    void updateItem(ushort kxregId, const QList<QVariant>& values, KxQItem::State state);
    void publish(const KxIf::Message& message);
    // A register item (KxregItem) passes through its KxQItem base; the path
    // of the item below the service item selects the definition.
    void setValue(KxQItem* item, const QVariant& value);
    // Whether a write of `path` goes to one of this product's registers.
    bool writesRegister(const QString& path) const;

    // Forgets the device's cached values, payloads and active alternatives
    // (the device disconnected).
    void clearDeviceData();

    // Last decoded values of the registers the dictionary marks keepValues.
    const QHash<ushort, QList<QVariant>>& kxregValues() const { return mKxregValues; }
    // Last payloads of the registers whose change resets dependants.
    const QHash<ushort, QByteArray>& rawPayloads() const { return mRawPayloads; }
    // Priority alternatives: the position of the one that last gave a value.
    const QHash<const Path*, int>& activeAlternatives() const { return mActiveAlternatives; }

signals:
    void publishRequest(uint16_t id);
    void setRequest(uint16_t id, QByteArray data);

private:
    void resetDependants(const Kxreg* def, ushort kxregId);
    void resetItem(KxQItem* item);
    bool isResettable(KxQItem* item) const;
    // What a read of the path asks the device for.
    void readBack(KxQItem* item, const Path::Conversions& conversions);
    // A write that is not sent: the item shows the device's value again.
    void refuseWrite(KxQItem* item, const Path::Conversions& conversions);
    void deviceRefused(ushort kxregId);
    QList<KxQItem*> itemsOf(ushort kxregId) const;
    static bool isFailure(qint32 result);
    static bool isRefusal(qint32 result);

    const KxregDictionary& mDictionary;
    KxQItem* mRootItem = nullptr; // not owned
    ushort mProductId = 0;
    ItemHooks mHooks;
    QHash<ushort, QList<QVariant>> mKxregValues;
    QHash<ushort, QByteArray> mRawPayloads;
    QSet<QString> mUnsupportedPaths; // already logged
    QSet<ushort> mUnmappedRegisters; // already logged
    QHash<const Path*, int> mActiveAlternatives;
    KxregAcknowledgement mAcknowledgement;
};
