#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

// The rows of the product store that the support log lists. The store's own
// library links this one, so the log cannot call the store; start-up hands
// over providers that read it instead (see LogHandler::setSupportLogProductSource).
//
// A network row has no key field on purpose: the key can never reach the
// support log, whatever a provider does.
//
// Start-up, where both libraries are linked, wires it once, guarding against
// the store being deleted before the last export:
//
//   QPointer<ProductDb> store(productDb);
//   LogHandler::instance().setSupportLogProductSource(
//       [store] {
//           QList<SupportLogProduct> rows;
//           const QVariantList products =
//               store ? store->getProductMask(QStringLiteral("%")) : QVariantList();
//           for (const QVariant& row : products) {
//               const auto p = row.value<ProductDbProduct>();
//               rows.append({QString::fromUtf8(kxProductGetName(p.productId)),
//                            p.productName, p.productId, p.serial});
//           }
//           return rows;
//       },
//       [store] { /* getNetworks(): networkId and networkName only */ });

struct SupportLogProduct
{
    QString tableName;  // the product table's name for the id; empty when unknown
    QString storedName; // the name the store keeps for the product
    quint16 productId = 0;
    QString serial;
};

struct SupportLogNetwork
{
    QString networkId;
    QString networkName;
};

// Each returns the rows in the store's own order.
using SupportLogProductsProvider = std::function<QList<SupportLogProduct>()>;
using SupportLogNetworksProvider = std::function<QList<SupportLogNetwork>()>;
