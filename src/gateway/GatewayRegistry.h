#pragma once

#include "gateway/DiscoveredGateway.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

// The gateway sessions by the uid of their own service: the pages name a
// gateway by it. A session that is gone counts as never registered. Also
// which installations' gateways were asked for and have not registered yet.
class GatewayRegistry
{
public:
    void add(const QString& uid, DiscoveredGateway* gateway);
    void clear();
    // Empty facts for an unknown or gone session.
    GatewayFacts factsOf(const QString& connection) const;
    // The uid of the installation's registered session while it lives, else
    // empty.
    QString gatewayOf(const QString& idSite) const;
    // True once per installation until its gateway registers or the
    // registry is cleared.
    bool markRequested(const QString& idSite);

private:
    QHash<QString, QPointer<DiscoveredGateway>> mGateways;
    QHash<QString, QString> mInstallationPrefixes;
    QSet<QString> mRequestedGateways;
};
