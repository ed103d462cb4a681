#include "devices/store/ProductDbBluetooth.h"

#include "devices/store/BleAdvertisementKey.h"
#include "devices/store/ProductDbConnection.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QByteArray>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>

namespace {

template <std::size_t N> QString toHex(const std::array<unsigned char, N>& bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(N)).toHex());
}

// Only a text of exactly the stored length is taken; characters that are not
// hexadecimal digits are skipped, so only the bytes decoded are copied.
template <std::size_t N> bool fromHex(const QString& text, std::array<unsigned char, N>& bytes)
{
    if (text.size() != qsizetype(2 * N))
        return false;
    const QByteArray decoded = QByteArray::fromHex(text.toLatin1());
    std::copy_n(decoded.constData(), std::min<qsizetype>(decoded.size(), qsizetype(N)),
                bytes.begin());
    return true;
}

} // namespace

bool ProductDbBluetooth::getStoredMacAddress(const QString& address, Mac& mac)
{
    mConnection.refresh();
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT macAddress FROM macAddresses WHERE address = ?"));
    query.addBindValue(address);
    return mConnection.run(query, false) && query.next() && fromHex(query.value(0).toString(), mac);
}

void ProductDbBluetooth::storeMacAddress(const QString& address, const Mac& mac)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO macAddresses VALUES(?, ?)"));
    query.addBindValue(address);
    query.addBindValue(toHex(mac));
    mConnection.run(query, true);
}

void ProductDbBluetooth::deleteMacAddress(const QString& macText)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("DELETE FROM macAddresses WHERE macAddress = ?"));
    query.addBindValue(macText);
    mConnection.run(query, true);
}

bool ProductDbBluetooth::getStoredAdvertisementKey(Mac& mac, Key& key)
{
    mConnection.refresh();
    QSqlQuery query(mConnection.db());
    query.prepare(
        QStringLiteral("SELECT advertisementKey FROM advertisementKeys WHERE macAddress = ?"));
    query.addBindValue(toHex(mac));
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get stored advertisement key:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next() && fromHex(query.value(0).toString(), key);
}

void ProductDbBluetooth::storeAdvertisementKey(const Mac& mac, const Key& key)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO advertisementKeys VALUES(?, ?)"));
    query.addBindValue(toHex(mac));
    query.addBindValue(toHex(key));
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of store advertisement key:" << productDbBoolText(ok)
                 << query.lastError().text() << query.numRowsAffected();
}

void ProductDbBluetooth::deleteAdvertisementKey(const Mac& mac)
{
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("DELETE FROM advertisementKeys WHERE macAddress = ?"));
    query.addBindValue(toHex(mac));
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of deleting advertisement key:" << productDbBoolText(ok)
                 << query.lastError().text();
}

QVariant ProductDbBluetooth::getAdvertisementKey(const QString& macAddress)
{
    mConnection.refresh();
    BleAdvertisementKey key;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "SELECT macAddress, advertisementKey FROM advertisementKeys WHERE macAddress=? "));
    query.addBindValue(macAddress);
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of getAdvertisementKey:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    if (ok && query.next()) {
        key.macAddress = query.value(0).toString();
        key.advertisementKey = query.value(1).toString();
    }
    return QVariant::fromValue(key);
}

QVariantList ProductDbBluetooth::getAdvertisementKeys()
{
    mConnection.refresh();
    QVariantList result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT macAddress, advertisementKey FROM advertisementKeys ORDER "
                                 "BY macAddress ASC"));
    const bool ok = mConnection.run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of getAdvertisementKeys:" << productDbBoolText(ok)
                 << query.lastError().text() << query.size();
    while (ok && query.next()) {
        BleAdvertisementKey key;
        key.macAddress = query.value(0).toString();
        key.advertisementKey = query.value(1).toString();
        result.append(QVariant::fromValue(key));
    }
    return result;
}
