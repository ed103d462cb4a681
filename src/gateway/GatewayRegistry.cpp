/*
 * Keeps three tables in step: registering a session whose facts have qpnDevice set also files its
 * uid under its installation and ends that installation's request mark. Lookups go through guarded
 * pointers, so a deleted session reads as null and its entry can stay.
 */
#include "gateway/GatewayRegistry.h"

void GatewayRegistry::add(const QString& uid, DiscoveredGateway* gateway)
{
    mGateways.insert(uid, gateway);
    const GatewayFacts facts = gateway ? gateway->facts() : GatewayFacts();
    if (facts.qpnDevice) {
        mInstallationPrefixes.insert(facts.installationId, uid);
        // With the mark gone, markRequested() returns true again for this installation.
        mRequestedGateways.remove(facts.installationId);
    }
}

void GatewayRegistry::clear()
{
    mGateways.clear();
    mInstallationPrefixes.clear();
    mRequestedGateways.clear();
}

GatewayFacts GatewayRegistry::factsOf(const QString& connection) const
{
    const DiscoveredGateway* gateway = mGateways.value(connection);
    return gateway ? gateway->facts() : GatewayFacts();
}

QString GatewayRegistry::gatewayOf(const QString& idSite) const
{
    const auto prefix = mInstallationPrefixes.constFind(idSite);
    // A registered session that is gone no longer answers for its installation.
    if (prefix != mInstallationPrefixes.cend() && mGateways.value(*prefix))
        return *prefix;
    return QString();
}

bool GatewayRegistry::markRequested(const QString& idSite)
{
    if (mRequestedGateways.contains(idSite))
        return false;
    mRequestedGateways.insert(idSite);
    return true;
}
