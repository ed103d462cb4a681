#pragma once

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// The items that the service makes for a device itself rather than from its
// registers: the connect switch and the link's state, the update hooks,
// where the device sits among others and how it is reached. They exist once
// the device has its service item; until then every change is dropped.
class KxServiceDeviceOwnItems
{
public:
    // Finds or makes the items below `service`, the link's ones showing
    // `connected`.
    void create(KxQItem* service, bool connected);

    // The link's progress, 0 to 1, while it is being set up.
    void connecting(double progress);
    void connected();
    void disconnected();
    // The device service goes: the link's items no longer say anything.
    void gone();
    // The user turned the connect switch; the link starts over.
    void connectAsked(const QVariant& value);

    void setParentDevice(const QString& uid) { produce(mParentDevice, uid); }
    void setChildDevices(const QString& uids) { produce(mChildDevices, uids); }
    // How the device is reached, from the product id of the interface it is
    // on; a serial line shows as USB when its name says so.
    void setConnection(quint16 interfaceProductId, const QString& name);

    KxQItem* connectItem() const { return mConnect; }
    KxQItem* updateStart() const { return mUpdateStart; }
    KxQItem* updateContents() const { return mUpdateContents; }

    static void produce(KxQItem* item, const QVariant& value,
                        KxQItem::State state = KxQItem::Synchronized);

private:
    KxQItem* mConnect = nullptr;
    KxQItem* mConnected = nullptr;
    KxQItem* mConnectionProgress = nullptr;
    KxQItem* mDisconnected = nullptr;
    KxQItem* mParentDevice = nullptr;
    KxQItem* mChildDevices = nullptr;
    KxQItem* mUpdateStart = nullptr;
    KxQItem* mUpdateContents = nullptr;
    KxQItem* mMgmtConnection = nullptr;
};
