#pragma once

#include "ble/DaRaruzDeviceTree.h"
#include "ble/DaRaruzService.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class KxQItem;

// The peer's named values ("paths") of each logical device, mirrored as
// items below the device's "paths" item: the peer's path list and its
// additions, reads and writes of single paths, and their answers. Paths come
// from the peer and are refused when they could reach outside the subtree.
class DaRaruzPaths
{
public:
    using Dev = DaRaruzLogicalDevice;
    using DevPtr = DaRaruzDeviceTree::DevPtr;

    // A peer decides how many paths it reports; beyond these the rest is
    // ignored, so a faulty peer cannot grow the tree at will.
    static constexpr int MaxPaths = 4096;
    static constexpr int MaxPathLength = 256;

    // `service`: the link's request/response service, null while there is
    // none.
    DaRaruzPaths(DaRaruzDeviceTree& tree, const QPointer<DaRaruzService>& service);

    static bool validPeerPath(const QString& path);

    // The service root of a logical device: its "paths" item is made, or
    // taken over when it is one of ours.
    void setRootItem(unsigned short deviceId, KxQItem* root);
    void requestPath(Dev& dev, KxQItem* item);
    int writePath(Dev& dev, KxQItem* item, const QVariant& value);

    // What the peer says of its paths.
    void pathList(quint16 instance, const QStringList& pathList);
    void newPath(quint16 instance, int pathIndex, const QString& path);
    void pathValue(quint16 instance, int pathIndex, const QVariant& value);
    void pathResponse(quint16 instance, int pathIndex, int reason);

private:
    void setPathList(Dev& dev, const QStringList& pathList);
    // The peer named a path index out of step with its list: ask for the list.
    void askPathListAgain(const Dev& dev, int pathIndex, const char* what);
    // The path the peer listed at `pathIndex`. Out of step with the list, the
    // whole list is asked for again; then, and for a refused path, null.
    const QString* listedPath(const Dev& dev, int pathIndex, const char* what);

    DaRaruzDeviceTree& mTree;
    const QPointer<DaRaruzService>& mService;
};
