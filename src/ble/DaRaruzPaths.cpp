#include "ble/DaRaruzPaths.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzPathItemProducer.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"

DaRaruzPaths::DaRaruzPaths(DaRaruzDeviceTree& tree, const QPointer<DaRaruzService>& service)
    : mTree(tree), mService(service)
{
}

bool DaRaruzPaths::validPeerPath(const QString& path)
{
    if (path.isEmpty() || path.size() > MaxPathLength || path.startsWith(u'/'))
        return false;
    const QStringList segments = path.split(u'/');
    for (const QString& s : segments) {
        if (s.isEmpty() || s == QLatin1String("..") || s == QLatin1String("."))
            return false;
    }
    return true;
}

void DaRaruzPaths::setRootItem(unsigned short deviceId, KxQItem* rootItem)
{
    DevPtr dev = mTree.devFor(deviceId);
    if (!dev) {
        tcCritical(lcBleRaruzDevice) << "Received root item for unknown deviceId:" << deviceId;
        return;
    }
    tcInfo(lcBleRaruzDevice) << "Received root item for" << dev->instance << deviceId;
    dev->serviceRootItem = rootItem;
    if (!rootItem)
        return;
    KxQItem* paths = rootItem->itemGet(QStringLiteral("paths"));
    DaRaruzPathItemProducer* producer =
        paths ? dynamic_cast<DaRaruzPathItemProducer*>(paths->producer()) : nullptr;
    if (!producer) {
        if (paths)
            return; // somebody else's item of that name
        producer = new DaRaruzPathItemProducer(nullptr);
        auto* local = new KxQItemLocal(producer);
        producer->setServices(local);
        // The tree owns the item; the producer lives as long as its item.
        producer->setParent(local);
        if (!rootItem->itemAddChild(QStringLiteral("paths"), local)) {
            delete local;
            return;
        }
    }
    dev->pathItemProducer = producer;
    dev->pathsRootItem = producer->services();
    producer->paths = this;
    producer->dev = dev.data();
}

void DaRaruzPaths::requestPath(Dev& dev, KxQItem* item)
{
    if (!dev.pathsRootItem)
        return;
    const QString path = dev.pathOf(item);
    if (dev.state == Dev::Connected) {
        const int index = dev.pathIndex(path);
        if (index >= 0 && mService) {
            mService->getPathValues(dev.instance, {index});
            return;
        }
        tcWarning(lcBleRaruzDevice) << "Path not found:" << path << dev.pathList;
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    tcInfo(lcBleRaruzDevice) << "Adding" << path << "to pending path gets";
    if (dev.pendingPathGets.size() < MaxPaths)
        dev.pendingPathGets.insert(path);
    item->produceValue(item->getLocalValue(), KxQItem::Requested);
}

int DaRaruzPaths::writePath(Dev& dev, KxQItem* item, const QVariant& value)
{
    if (!dev.pathsRootItem)
        return 0;
    const QString path = dev.pathOf(item);
    const int index = dev.pathIndex(path);
    if (index < 0) {
        tcCritical(lcBleRaruzDevice) << "Path not found:" << path << dev.pathList;
        item->produceValue(item->getLocalValue(), KxQItem::Offline);
        return 0;
    }
    if (!mService) {
        // No link to carry it: the write is lost, the value stays the old one.
        item->produceValue(item->getLocalValue(), KxQItem::Offline);
        return 0;
    }
    dev.pendingPathWrites.insert(path, value);
    mService->setPathValues(dev.instance, {{index, value}});
    return 0;
}

void DaRaruzPaths::setPathList(Dev& dev, const QStringList& list)
{
    dev.pathList = list.mid(0, MaxPaths);
    if (list.size() > MaxPaths)
        tcCritical(lcBleRaruzDevice) << "Path list longer than" << MaxPaths << "ignored past it";
    QHash<QString, int> indexes;
    for (int i = 0; i < dev.pathList.size(); ++i) {
        if (validPeerPath(dev.pathList[i]))
            indexes.insert(dev.pathList[i], i);
        else
            tcWarning(lcBleRaruzDevice) << "Path" << dev.pathList[i] << "refused";
    }
    dev.pathIndexes = indexes;
}

void DaRaruzPaths::pathList(quint16 instance, const QStringList& list)
{
    tcInfo(lcBleRaruzDevice) << "daRaruzServicePathList for instance" << instance << "with list"
                             << list;
    DevPtr dev = mTree.devForInstance(instance, "Got a path list for unknown instance:");
    if (!dev)
        return;
    setPathList(*dev, list);
    if (!dev->pendingPathGets.isEmpty()) {
        tcInfo(lcBleRaruzDevice) << "Fetching pending path gets" << dev->pendingPathGets;
        QList<int> indexes;
        for (const QString& path : std::as_const(dev->pendingPathGets)) {
            const int index = dev->pathIndex(path);
            if (index != -1)
                indexes.append(index);
            else
                tcInfo(lcBleRaruzDevice) << "Path" << path << "not found";
        }
        tcInfo(lcBleRaruzDevice) << "Getting path indexes" << indexes;
        if (mService)
            mService->getPathValues(dev->instance, indexes);
        dev->pendingPathGets.clear();
    }
    mTree.setDeviceConnected(dev);
}

void DaRaruzPaths::askPathListAgain(const Dev& dev, int pathIndex, const char* what)
{
    tcWarning(lcBleRaruzDevice) << what << "Requesting all again" << pathIndex
                                << dev.pathList.size();
    if (mService)
        mService->getPathList(dev.instance);
}

const QString* DaRaruzPaths::listedPath(const Dev& dev, int pathIndex, const char* what)
{
    if (pathIndex < 0 || pathIndex >= dev.pathList.size()) {
        askPathListAgain(dev, pathIndex, what);
        return nullptr;
    }
    const QString& path = dev.pathList[pathIndex];
    return validPeerPath(path) ? &path : nullptr;
}

void DaRaruzPaths::newPath(quint16 instance, int pathIndex, const QString& path)
{
    tcInfo(lcBleRaruzDevice) << "daRaruzServiceNewPath for instance" << instance << "with index"
                             << pathIndex << "and path" << path;
    DevPtr dev = mTree.devForInstance(instance, "Got a new path for unknown instance:");
    if (!dev)
        return;
    if (pathIndex != dev->pathList.size()) {
        askPathListAgain(*dev, pathIndex, "Unexpected pathIndex for new path.");
        return;
    }
    if (dev->pathList.size() >= MaxPaths)
        return;
    dev->pathList.append(path);
    if (!dev->pathIndexes)
        dev->pathIndexes.emplace();
    if (validPeerPath(path))
        dev->pathIndexes->insert(path, pathIndex);
}

void DaRaruzPaths::pathValue(quint16 instance, int pathIndex, const QVariant& value)
{
    DevPtr dev = mTree.devForInstance(instance, "Got a path value for unknown instance:");
    if (!dev)
        return;
    if (dev->state != Dev::Connected) {
        tcInfo(lcBleRaruzDevice) << "Got a path while we did not even get the path list:"
                                 << dev->state;
        return;
    }
    const QString* path = listedPath(*dev, pathIndex, "Got a path value for an unknown index.");
    if (!path)
        return;
    tcInfo(lcBleRaruzDevice) << "daRaruzServicePathValue for instance" << instance << "with index"
                             << pathIndex << "is path" << *path << "and value" << value;
    if (dev->pathsRootItem)
        dev->pathsRootItem->itemGetOrCreateAndProduce(*path, value);
}

void DaRaruzPaths::pathResponse(quint16 instance, int pathIndex, int reason)
{
    DevPtr dev = mTree.devForInstance(instance, "Got a path response for unknown instance:");
    if (!dev)
        return;
    const QString* path = listedPath(*dev, pathIndex, "Got a path response for an unknown index.");
    if (!path)
        return;
    tcInfo(lcBleRaruzDevice) << "daRaruzServicePathResponse for instance" << instance
                             << "with index" << pathIndex << "is path" << *path << "and reason"
                             << reason;
    if (!dev->pathsRootItem)
        return;
    KxQItem* item = dev->pathsRootItem->itemGetOrCreate(*path, true, false);
    if (!item)
        return;
    const QVariant written = dev->pendingPathWrites.take(*path);
    if (reason == 0) {
        item->produceValue(written.isValid() ? written : item->getLocalValue(),
                           KxQItem::Synchronized);
        return;
    }
    // Refused: the peer keeps its value, so the item keeps the one it had and
    // asks again, rather than claiming the write took.
    item->produceValue(item->getLocalValue(), KxQItem::Idle);
    if (mService && dev->state == Dev::Connected)
        mService->getPathValues(dev->instance, {pathIndex});
}
