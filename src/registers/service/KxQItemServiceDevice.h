#pragma once

#include "registers/service/KxServiceDeviceOwnItems.h"
#include "registers/service/KxServiceDeviceProducer.h"
#include "registers/service/KxregItemProperty.h"
#include "registers/service/KxregRequestQueue.h"

#include "platform/kxqitems/KxQItem.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class KxregDataTranslator;
class KxregDictionary;
class KxregItem;

// One device on one interface of the hub: names and publishes the device's
// service item once the product id is known, owns the register translator
// that turns the device's register traffic into item values, and queues the
// device's register requests so that the reads of one pass of the event loop
// go out together and a register is never asked for twice at once.
//
// The service item and its producer belong to the item tree and outlive this
// object; a later device service of the same uid takes them over, so the
// bindings on a device survive its removal and return.
class KxQItemServiceDevice : public QObject
{
    Q_OBJECT

public:
    using Updaters = QMap<QString, std::function<void(KxIf::Address, const QByteArray&)>>;

    // The producer of a device's subtree, named as the device service's own.
    using ItemProducer = KxServiceDeviceProducer;

    using Action = KxregRequestQueue::Action;

    // A read handed to the transport that is not answered within this time
    // stops holding back later reads of its register, and the register's
    // items go Offline. Longer than the serial transport's own give-up
    // (about 4.4 s), so transports that report their failures are heard
    // first.
    static constexpr int DefaultReadTimeoutMs = 10000;

    // The device's translator reads `dictionary`, which must outlive this object.
    KxQItemServiceDevice(KxQItem* root, const KxregDictionary& dictionary,
                         KxQItemServiceDevice* parentDevice, quint8 interfaceId, quint16 deviceId,
                         KxIf::PublisherAbstract* publisher, const Updaters* updaters,
                         const QString& name, QObject* parent = nullptr);
    ~KxQItemServiceDevice() override;

    void notify(const KxIf::Message& message);
    void notify(const KxIf::CtrlMessage& message);

    void init(bool resetData);
    void setDataOffline(bool force);
    void calcParentItem();
    void calcChildrenItem();
    void parentRootItemSet();

    void setValue(KxregItem* item, const QVariant& value);
    // A row on screen shows `item`: its queued reads go first.
    void itemShown(KxQItem* item);
    // Somebody waits for `item` before going on: its queued reads go with
    // the writes (the user) or right after them (a page, behind the shown
    // ones).
    void itemAwaited(KxQItem* item, KxQItem::Waiter waiter);

    // Service uid of the device's item, empty until the product id is known.
    QString uid() const;
    QString name() const { return mName; }
    KxQItem* serviceItem() const { return mServiceItem; }
    ItemProducer* producer() const { return mProducer; }
    KxregDataTranslator* translator() const { return mTranslator.get(); }
    quint8 interfaceId() const { return mInterfaceId; }
    quint16 deviceId() const { return mDeviceId; }
    // 0xFFFF until the device reports it.
    quint16 productId() const;
    KxQItemServiceDevice* parentDevice() const { return mParentDevice; }
    const QList<KxQItemServiceDevice*>& children() const { return mChildren; }

    bool isReady() const { return mQueue.isReady(); }
    bool isConnected() const { return mConnected; }
    const QList<Action>& pendingActions() const { return mQueue.pendingActions(); }
    const QSet<ushort>& pendingReads() const { return mQueue.pendingReads(); }

    int readTimeout() const { return mQueue.readTimeout(); }
    void setReadTimeout(int ms) { mQueue.setReadTimeout(ms); }

signals:
    void rootItemSet(KxQItemServiceDevice* device);

private slots:
    void addGetAction(ushort id);
    void addSetAction(ushort id, QByteArray value);

private:
    KxIf::Message requestMessage(ushort id, const QByteArray& data = QByteArray()) const;
    void handleProductId(const KxIf::Message& message);
    void setDataOnline();
    void unlinkFromParent();
    QList<KxregItem*> registerItems() const;

    // The registers a read of `item` asks for; none without a translator.
    QList<ushort> readRegisters(KxQItem* item) const;
    bool sendAction(const Action& action);
    void readTimedOut(ushort id);

    KxQItem* mRoot = nullptr;
    const KxregDictionary& mDictionary;
    KxQItemServiceDevice* mParentDevice = nullptr;
    QList<KxQItemServiceDevice*> mChildren;
    KxQItem* mServiceItem = nullptr;
    ItemProducer* mProducer = nullptr;
    std::unique_ptr<KxregDataTranslator> mTranslator;
    quint8 mInterfaceId = 0;
    quint16 mDeviceId = 0;
    KxIf::PublisherAbstract* mPublisher = nullptr;
    const Updaters* mUpdaters = nullptr;
    quint8 mProductIdValue[4] = {0x00, 0xFF, 0xFF, 0xFE};
    QString mName;
    bool mConnected = false;
    bool mConnectRequested = false;

    KxServiceDeviceOwnItems mOwnItems;

    KxregRequestQueue mQueue;
};
