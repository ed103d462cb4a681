#pragma once

#include "ble/KxBleDeviceIds.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class DaRaruzPathItemProducer;
class KxBleDevice;
class KxQItem;

// One logical device of a current-generation peer: the peer itself, or a
// device behind it, with its own device id on the hub for as long as the
// record lives.
struct DaRaruzLogicalDevice
{
    enum State {
        Unknown = 0,
        Added = 1,
        DisconnectTimer = 2,
        Connecting = 3,
        EnablingKxregs = 4,
        EnablingPaths = 5,
        Connected = 6,
        Disconnecting = 7,
        Disconnected = 8,
        Removed = 9,
    };

    static constexpr quint16 NoInstance = 0xFFFF;
    static constexpr quint16 AnyDeviceId = KxBleDeviceIds::AnyDeviceId;

    // Registers with the transport of `owner` under `wantedId` when free.
    DaRaruzLogicalDevice(KxBleDevice* owner, quint16 wantedId);
    ~DaRaruzLogicalDevice();
    DaRaruzLogicalDevice(const DaRaruzLogicalDevice&) = delete;
    DaRaruzLogicalDevice& operator=(const DaRaruzLogicalDevice&) = delete;

    static const char* stateName(int state);

    quint16 productId() const;
    // The index the peer listed `path` at; -1 when it did not, or when
    // the path was refused.
    int pathIndex(const QString& path) const;
    // The path of an item below `pathsRootItem`, as the peer names it.
    QString pathOf(const KxQItem* item) const;

    KxBleDevice* const owner;
    int state = Unknown;
    quint16 instance = NoInstance;
    QByteArray productIdValue;
    quint16 deviceId = AnyDeviceId;
    QSharedPointer<DaRaruzLogicalDevice> parent;
    QList<quint16> children;
    QSet<quint16> childInstances;
    KxQItem* serviceRootItem = nullptr;
    KxQItem* pathsRootItem = nullptr;
    QPointer<DaRaruzPathItemProducer> pathItemProducer;
    QList<QString> pathList;
    std::optional<QHash<QString, int>> pathIndexes;
    QSet<QString> pendingPathGets;
    // Values written and not yet answered, by path.
    QHash<QString, QVariant> pendingPathWrites;
};
