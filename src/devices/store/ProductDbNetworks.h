#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

class ProductDbConnection;

// The store's networking groups: id, name and the key column, which holds
// what the network-key store hands in (cipher text).
class ProductDbNetworks
{
public:
    explicit ProductDbNetworks(ProductDbConnection& connection) : mConnection(connection) {}

    bool syncNetwork(const QString& networkId, const QString& networkKey,
                     const QString& networkName);
    bool setNetworkKey(const QString& networkId, const QString& networkKey);
    bool deleteNetwork(const QString& networkId);
    bool checkNetworkExists(const QString& networkId);
    // ProductDbNetwork values, by name.
    QVariantList getNetworks();

private:
    ProductDbConnection& mConnection;
};
