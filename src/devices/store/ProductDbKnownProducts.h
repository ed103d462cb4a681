#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <cstdint>

class ProductDbConnection;

// The products the user has met: the known-product rows by unique id, with
// their last connection and display choices, and the older product rows by
// serial number.
class ProductDbKnownProducts
{
public:
    explicit ProductDbKnownProducts(ProductDbConnection& connection) : mConnection(connection) {}

    bool syncKnownProducts(const QString& serial, uint16_t productId, const QString& productName,
                           const QString& uniqueId, int lastConnection);
    // The serial number of a known product; empty when there is none.
    QString serialOf(const QString& uniqueId);
    bool removeKnownProduct(const QString& uniqueId);
    QVariantMap getKnownProducts();
    QVariantMap getProductByUniqueId(const QString& uniqueId);
    int getLastConnection(const QString& uniqueId);
    bool getProductFav(const QString& uniqueId);
    bool setProductFav(const QString& uniqueId, bool fav);
    int getProductBroadcastDisplayMode(const QString& uniqueId);
    bool setProductBroadcastDisplayMode(const QString& uniqueId, int displayMode);

    void syncProduct(const QString& serial, uint16_t productId, const QString& productName);
    bool checkProductExists(const QString& serial);
    // ProductDbProduct values whose serial matches the LIKE pattern, by name.
    QVariantList getProductMask(const QString& serial);

private:
    ProductDbConnection& mConnection;
};
