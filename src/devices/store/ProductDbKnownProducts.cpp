#include "devices/store/ProductDbKnownProducts.h"

#include "devices/store/ProductDbConnection.h"
#include "devices/store/ProductDbProduct.h"

#include "platform/qslog/QsLog.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

bool ProductDbKnownProducts::syncKnownProducts(const QString& serial, uint16_t productId,
                                               const QString& productName, const QString& uniqueId,
                                               int lastConnection)
{
    QSqlQuery query(mConnection.db());
    // The sub-selects read the display choices before the row is replaced,
    // so a re-sync keeps them.
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO knownProducts(uniqueId, productId, productName, productSerial, "
        "lastConnection, broadcastDisplayMode, fav)VALUES(?, ?, ?, ?, ?, (SELECT "
        "broadcastDisplayMode FROM knownProducts WHERE uniqueId = ?), (SELECT fav FROM "
        "knownProducts WHERE uniqueId = ?))"));
    query.addBindValue(uniqueId);
    query.addBindValue(int(productId));
    query.addBindValue(productName);
    query.addBindValue(serial);
    query.addBindValue(lastConnection);
    query.addBindValue(uniqueId);
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing knownProduct:" << lastConnection << uniqueId
                 << productDbBoolText(ok) << query.lastError().text() << query.lastInsertId();
    return ok;
}

QString ProductDbKnownProducts::serialOf(const QString& uniqueId)
{
    QSqlQuery select(mConnection.db());
    select.prepare(QStringLiteral("SELECT productSerial FROM knownProducts WHERE uniqueId = ?"));
    select.addBindValue(uniqueId);
    return mConnection.run(select, false) && select.next() ? select.value(0).toString() : QString();
}

bool ProductDbKnownProducts::removeKnownProduct(const QString& uniqueId)
{
    QSqlQuery remove(mConnection.db());
    remove.prepare(QStringLiteral("DELETE FROM knownProducts WHERE uniqueId = ?"));
    remove.addBindValue(uniqueId);
    const bool ok = mConnection.run(remove, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of removing known product:" << productDbBoolText(ok)
                 << remove.lastError().text() << remove.numRowsAffected();
    return ok;
}

QVariantMap ProductDbKnownProducts::getKnownProducts()
{
    mConnection.refresh();
    // A read-only store that does not exist yet (a fresh install) knows
    // nothing; a statement on it would only fail.
    if (!mConnection.isOpen())
        return {};
    QVariantMap result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "SELECT productSerial, productId, productName, uniqueId FROM knownProducts"));
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get known products:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    while (ok && query.next()) {
        QVariantMap product;
        product.insert(QStringLiteral("Serial"), query.value(0).toString());
        product.insert(QStringLiteral("ProductId"), query.value(1).toUInt());
        product.insert(QStringLiteral("CustomName"), query.value(2).toString());
        product.insert(QStringLiteral("Description2"), query.value(3).toString());
        result.insert(query.value(3).toString(), product);
    }
    return result;
}

QVariantMap ProductDbKnownProducts::getProductByUniqueId(const QString& uniqueId)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return {};
    QVariantMap result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "SELECT productSerial, productId, productName FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get Product by uniqueID:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    if (ok && query.next()) {
        result.insert(QStringLiteral("Serial"), query.value(0).toString());
        result.insert(QStringLiteral("ProductId"), query.value(1).toUInt());
        result.insert(QStringLiteral("CustomName"), query.value(2).toString());
    }
    return result;
}

int ProductDbKnownProducts::getLastConnection(const QString& uniqueId)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return 0;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT lastConnection FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get timestamp:" << productDbBoolText(ok) << query.lastError().text()
                 << query.size();
    return ok && query.next() ? query.value(0).toInt() : 0;
}

bool ProductDbKnownProducts::getProductFav(const QString& uniqueId)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return false;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT fav FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get fav:" << productDbBoolText(ok) << query.lastError().text()
                 << query.size();
    return ok && query.next() && query.value(0).toBool();
}

bool ProductDbKnownProducts::setProductFav(const QString& uniqueId, bool fav)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("UPDATE knownProducts SET fav = ? WHERE uniqueId = ?"));
    query.addBindValue(fav);
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Setting fav:" << productDbBoolText(ok) << query.lastError().text();
    return ok;
}

int ProductDbKnownProducts::getProductBroadcastDisplayMode(const QString& uniqueId)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return -1;
    QSqlQuery query(mConnection.db());
    query.prepare(
        QStringLiteral("SELECT broadcastDisplayMode FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get broadcastDisplayMode:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size() << uniqueId;
    return ok && query.next() ? query.value(0).toInt() : -1;
}

bool ProductDbKnownProducts::setProductBroadcastDisplayMode(const QString& uniqueId,
                                                            int displayMode)
{
    QSqlQuery query(mConnection.db());
    query.prepare(
        QStringLiteral("UPDATE knownProducts SET broadcastDisplayMode = ? WHERE uniqueId = ?"));
    query.addBindValue(displayMode);
    query.addBindValue(uniqueId);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Setting broadcastDisplayMode:" << productDbBoolText(ok)
                 << query.lastError().text();
    return ok;
}

void ProductDbKnownProducts::syncProduct(const QString& serial, uint16_t productId,
                                         const QString& productName)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO products VALUES(?, ?, ?)"));
    query.addBindValue(serial);
    query.addBindValue(int(productId));
    query.addBindValue(productName);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing product:" << productDbBoolText(ok)
                 << query.lastError().text() << query.lastInsertId();
}

bool ProductDbKnownProducts::checkProductExists(const QString& serial)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return false;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT productSerial FROM products WHERE productSerial = ?"));
    query.addBindValue(serial);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of checking product existance:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next();
}

QVariantList ProductDbKnownProducts::getProductMask(const QString& serial)
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return {};
    QVariantList result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT productSerial, productId, productName FROM products WHERE "
                                 "productSerial LIKE ? ORDER BY productName ASC"));
    query.addBindValue(serial);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get product mask:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    while (ok && query.next()) {
        ProductDbProduct product;
        product.serial = query.value(0).toString();
        product.productId = uint16_t(query.value(1).toUInt());
        product.productName = query.value(2).toString();
        result.append(QVariant::fromValue(product));
    }
    return result;
}
