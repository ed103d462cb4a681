#pragma once

#include "app/readout/InstantReadoutHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlEngine>
#include <memory>

// One read-out cache over the process-wide tree with a store of its own,
// short intervals, a clock the test sets and a record of everything
// published. The test sets the engine up with the module it reads.
struct ReadoutFixture
{
    QTemporaryDir dir;
    std::unique_ptr<ProductDb> db;
    QQmlEngine engine;
    qint64 now = 1'700'000'000;
    QList<QPair<QString, QJsonObject>> published;
    std::unique_ptr<InstantReadoutHelper> cache;

    ReadoutFixture()
    {
        emptyRoot();
        db = std::make_unique<ProductDb>(ProductDb::Location{dir.path(), QString()});
    }
    ~ReadoutFixture()
    {
        cache.reset();
        emptyRoot();
    }
    ReadoutFixture(const ReadoutFixture&) = delete;
    ReadoutFixture& operator=(const ReadoutFixture&) = delete;

    void know(const QString& uid, int productId, const QString& name)
    {
        db->syncKnownProducts(QStringLiteral("HQ") + uid, static_cast<uint16_t>(productId), name,
                              uid, 0);
        db->setProductBroadcastDisplayMode(uid, 1);
    }
    InstantReadoutHelper* start(int firstMs = 20, int changeMs = 200, int periodicMs = 60000)
    {
        InstantReadoutHelper::Timing timing;
        timing.firstRefreshMs = firstMs;
        timing.changeRefreshMs = changeMs;
        timing.periodicRefreshMs = periodicMs;
        cache = std::make_unique<InstantReadoutHelper>(
            KxQItems::getRoot(), db.get(), &engine, timing,
            [this](const QString& uid, const QJsonObject& record) {
                published.append({uid, record});
            },
            [this]() { return now; });
        return cache.get();
    }
};

// A device service that reports its product id and description after the
// cache follows it, the way a Bluetooth device does.
inline void reportDevice(TestService& service, const QVariant& productId,
                         const QString& description2)
{
    service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"), description2);
}
