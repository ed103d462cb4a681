#pragma once

#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <memory>

// Scripts the device list the way the transports publish it: services under
// the process-wide root with plain local items, values produced as a device
// would, and a product store in a folder of its own.
namespace DeviceListFixture {

// A service under the root with the given item values ("/CustomName" ->
// "Pump"), then the service's state.
inline KxQItem* addDevice(const QString& uid, const QVariantMap& values = {},
                          KxQItem::State state = KxQItem::Synchronized)
{
    KxQItem* service = KxQItems::getRoot()->itemGetOrCreate(uid, false, false);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        service->itemGetOrCreateAndProduce(it.key(), it.value());
    service->setState(state);
    return service;
}

inline void removeDevice(const QString& uid)
{
    KxQItem* root = KxQItems::getRoot();
    if (KxQItem* service = root->itemGet(uid))
        root->itemRemoveChild(service);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void emptyRoot()
{
    KxQItem* root = KxQItems::getRoot();
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A product store of its own for one test.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<ProductDb> db;

    Store() : db(std::make_unique<ProductDb>(ProductDb::Location{dir.path(), QString()})) {}

    // Makes `uniqueId` a known product (connected once).
    void know(const QString& uniqueId)
    {
        db->syncKnownProducts(QStringLiteral("HQ0000") + uniqueId.right(4), 0xA000,
                              QStringLiteral("Product"), uniqueId, 1700000000);
    }
};

} // namespace DeviceListFixture
