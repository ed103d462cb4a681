/*
 * Creates a Reachability object that takes its value from Qt's network information and follows its
 * changes.
 */
#include "firmware/library/Reachability.h"

#include "firmware/formats/FirmwareLog.h"

#include <QtCore/QDebug>

Reachability* Reachability::fromSystem(QObject* parent)
{
    auto* source = new Reachability(parent);
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        tcWarning(lcFirmwareDownloads) << "Failed to get QNetworkInformation instance";
        // Still a usable object: available() stays false until something calls set().
        return source;
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    // The signal reports only later changes, so the current value is read first.
    source->set(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, source, &Reachability::set);
    return source;
}
