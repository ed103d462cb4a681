/*
 * Follows parent names from service to service through the item tree, and stops at a repeat.
 */
#include "devices/models/ParentDeviceChain.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QSet>

QList<ParentDeviceChain::Link> ParentDeviceChain::walk(const QString& name, QString* cycleAt)
{
    static const QString parentDevicePath = QStringLiteral("Interfaces/ParentDevice");
    QList<Link> chain;
    QSet<KxQItem*> visited;
    QString next = name;
    while (!next.isEmpty()) {
        KxQItem* service = KxQItems::getRoot()->itemGet(next);
        if (!service)
            break;
        // If A names B and B names A, the third turn finds A again: the list is A, B and cycleAt
        // gets A's name.
        if (visited.contains(service)) {
            if (cycleAt)
                *cycleAt = next;
            break;
        }
        visited.insert(service);
        KxQItem* parentDevice = service->itemGetOrCreate(parentDevicePath, true, true);
        // Appended before the parent is tested, so a service with no synchronized parent still
        // closes the list.
        chain.append(Link{next, service, parentDevice});
        if (!parentDevice || parentDevice->state() != KxQItem::Synchronized)
            break;
        next = parentDevice->getValue().toString();
    }
    return chain;
}
