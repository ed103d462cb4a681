#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class KxQItem;

// The services from a device up through the ones it is connected through:
// each service's "Interfaces/ParentDevice" item names the next, once it holds
// the device's value. The list models of parents and of pending updates both
// follow this chain.
class ParentDeviceChain
{
public:
    struct Link
    {
        QString name;
        KxQItem* service = nullptr;
        KxQItem* parentDevice = nullptr;
    };

    // Child first. The walk ends at a name without a service, at a parent
    // not known yet, or where a link leads back into the chain, which would
    // walk for ever; `cycleAt` then gets the name met a second time.
    static QList<Link> walk(const QString& name, QString* cycleAt = nullptr);
};
