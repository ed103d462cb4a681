#include "devices/store/ProductDbNetworks.h"

#include "devices/store/ProductDbConnection.h"
#include "devices/store/ProductDbNetwork.h"

#include "platform/qslog/QsLog.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

bool ProductDbNetworks::syncNetwork(const QString& networkId, const QString& networkKey,
                                    const QString& networkName)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO networks VALUES(?, ?, ?)"));
    query.addBindValue(networkId);
    query.addBindValue(networkKey);
    query.addBindValue(networkName);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing network:" << productDbBoolText(ok)
                 << query.lastError().text() << query.lastInsertId();
    return ok;
}

bool ProductDbNetworks::setNetworkKey(const QString& networkId, const QString& networkKey)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("UPDATE networks SET networkKey = ? WHERE networkId = ?"));
    query.addBindValue(networkKey);
    query.addBindValue(networkId);
    const bool ok = mConnection.run(query, true) && query.numRowsAffected() == 1;
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of rewriting network key:" << productDbBoolText(ok)
                 << query.lastError().text();
    return ok;
}

bool ProductDbNetworks::deleteNetwork(const QString& networkId)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("DELETE FROM networks WHERE networkId = ?"));
    query.addBindValue(networkId);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of deleting network:" << productDbBoolText(ok)
                 << query.lastError().text();
    return ok;
}

bool ProductDbNetworks::checkNetworkExists(const QString& networkId)
{
    mConnection.refresh();
    // A read-only store that does not exist yet (a fresh install) knows
    // nothing; a statement on it would only fail.
    if (!mConnection.isOpen())
        return false;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT networkId FROM networks WHERE networkId = ?"));
    query.addBindValue(networkId);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of checking network existance:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next();
}

QVariantList ProductDbNetworks::getNetworks()
{
    mConnection.refresh();
    if (!mConnection.isOpen())
        return {};
    QVariantList result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "SELECT networkId, networkKey, networkName FROM networks ORDER BY networkName ASC"));
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get networks:" << productDbBoolText(ok) << query.lastError().text()
                 << query.size();
    while (ok && query.next()) {
        ProductDbNetwork network;
        network.networkId = query.value(0).toString();
        network.networkKey = query.value(1).toString();
        network.networkName = query.value(2).toString();
        result.append(QVariant::fromValue(network));
    }
    return result;
}
