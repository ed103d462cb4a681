/*
 * Holds the network keys readable in memory and writes them encrypted to the product table. load()
 * merges the table into mNetworks and notes the ids of rows it can't read in mAside. follow() ties
 * the store to the PIN manager's key state, and each accepted change of state loads again.
 * Networks added while there is no cipher stay in memory until useCipher() brings one, when load()
 * passes them to store().
 */
#include "security/NetworkKeyStore.h"

#include "devices/store/ProductDb.h"
#include "devices/store/ProductDbNetwork.h"
#include "security/PinManager.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
const QString kNetworkTag = QStringLiteral("[NETKEY]");
} // namespace

NetworkKeyStore::NetworkKeyStore(ProductDb& productDb, QObject* parent)
    : QObject(parent), mProductDb(productDb)
{
    // Plain rows of earlier releases can be listed before the key arrives.
    load();
}

NetworkKeyStore::~NetworkKeyStore() = default;

void NetworkKeyStore::follow(const PinManager& pins)
{
    const auto apply = [this, &pins] {
        if (pins.keyState() == PinManager::KeyState::Ready)
            useCipher(pins.cipher());
        else if (pins.keyState() == PinManager::KeyState::Unavailable)
            keysUnavailable();
    };
    connect(&pins, &PinManager::keyStateChanged, this, apply);
    // The key state may have been settled before the connection was made, so it is also applied
    // once directly. The guards in useCipher() and keysUnavailable() make a repeat harmless.
    apply();
}

void NetworkKeyStore::useCipher(const PinCipher& cipher)
{
    // A key that came late, after the keychain was given up, is taken too:
    // the keys kept for this run until then are written with it.
    if (mState == State::Ready || !cipher.isValid())
        return;
    const bool wasUnavailable = mState == State::Unavailable;
    mCipher = cipher;
    // Must come before load(), which decrypts rows and writes back unencrypted ones only in the
    // Ready state.
    mState = State::Ready;
    if (wasUnavailable)
        emit keysNotSavedChanged();
    load();
}

void NetworkKeyStore::keysUnavailable()
{
    // Only Loading leads to Unavailable: a store that is Ready keeps its cipher, and a repeated
    // report emits nothing.
    if (mState != State::Loading)
        return;
    QLOG_WARN() << kNetworkTag << "SYSTEM KEYCHAIN NOT AVAILABLE, NETWORK KEYS ARE NOT SAVED";
    mState = State::Unavailable;
    emit keysNotSavedChanged();
    load();
}

bool NetworkKeyStore::isPlainKey(const QString& text)
{
    // Digits count in pairs, at most kKeyBytes of them: "0A" passes, "0A1" and an empty text do
    // not.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2}){1,%1}$").arg(kKeyBytes));
    return hex.match(text).hasMatch();
}

void NetworkKeyStore::load()
{
    const QVariantList rows = mProductDb.getNetworks();
    // Built beside mNetworks, because the old map is still needed below for the entries that exist
    // only in memory.
    QMap<QString, Network> fresh;
    mAside.clear();
    for (const QVariant& value : rows) {
        const auto row = value.value<ProductDbNetwork>();
        // A cipher text is never short hexadecimal: it is longer than any key.
        const bool plain = isPlainKey(row.networkKey);
        std::optional<QString> key;
        if (plain)
            key = row.networkKey;
        else if (mState == State::Ready)
            key = mCipher.decrypt(row.networkKey, row.networkId);
        if (!key || !isPlainKey(*key)) {
            // Without the key a cipher row is only unread, not damaged.
            if (mState == State::Ready) {
                QLOG_WARN() << kNetworkTag << "NETWORK KEY DOES NOT READ, ROW KEPT ASIDE"
                            << row.networkId;
            }
            // Remembering the id makes checkNetworkExists() report the row, so syncNetwork() does
            // not write a new key over it.
            mAside.append(row.networkId);
            continue;
        }
        fresh.insert(row.networkId, Network{row.networkId, *key, row.networkName, true, !plain});
    }
    // What was remembered before the table could be written.
    for (const Network& network : std::as_const(mNetworks)) {
        // The table wins over memory: an entry with the same id there replaces the remembered one,
        // and an entry once in the table but now gone from it is dropped.
        if (!network.inTable && !fresh.contains(network.id) && !mAside.contains(network.id))
            fresh.insert(network.id, network);
    }
    mNetworks = fresh;
    if (mState == State::Ready) {
        // By reference, so that the flags store() sets land in the map.
        for (Network& network : mNetworks) {
            if (!network.encrypted)
                store(network);
        }
    }
    emit networksChanged();
}

void NetworkKeyStore::store(Network& network)
{
    if (mState != State::Ready)
        return;
    // The id goes in along with the key, and load() passes the row's id to decrypt(), so both
    // calls have to use the same one.
    const QString cipherText = mCipher.encrypt(network.key, network.id);
    if (cipherText.isEmpty()) {
        QLOG_ERROR() << kNetworkTag << "ENCRYPTION FAILED" << network.id;
        return;
    }
    const bool written = network.inTable
                             ? mProductDb.setNetworkKey(network.id, cipherText)
                             : mProductDb.syncNetwork(network.id, cipherText, network.name);
    if (!written)
        return;
    // Set only after a successful write, since load() and deleteNetwork() take inTable as proof of
    // a row.
    network.inTable = true;
    network.encrypted = true;
}

QVariantList NetworkKeyStore::getNetworks() const
{
    QList<Network> sorted = mNetworks.values();
    // The map yields its values in id order and the sort is stable, so networks "a" and "b" that
    // share a name are listed as "a", "b".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Network& a, const Network& b) { return a.name < b.name; });
    QVariantList out;
    for (const Network& network : std::as_const(sorted)) {
        ProductDbNetwork row;
        row.networkId = network.id;
        row.networkKey = network.key;
        row.networkName = network.name;
        out.append(QVariant::fromValue(row));
    }
    return out;
}

bool NetworkKeyStore::checkNetworkExists(const QString& networkId) const
{
    return mNetworks.contains(networkId) || mAside.contains(networkId) ||
           mProductDb.checkNetworkExists(networkId);
}

bool NetworkKeyStore::deleteNetwork(const QString& networkId)
{
    const auto it = mNetworks.constFind(networkId);
    // An id missing from the map, such as one set aside, is taken to be in the table. Only a
    // network known to be in memory alone skips the database.
    const bool inTable = it == mNetworks.cend() || it->inTable;
    // The table goes first: if it refuses, the lists stay as they were and no signal is sent.
    if (inTable && !mProductDb.deleteNetwork(networkId))
        return false;
    mNetworks.remove(networkId);
    mAside.removeAll(networkId);
    emit networksChanged();
    return true;
}

bool NetworkKeyStore::syncNetwork(const QString& networkId, const QString& networkKey,
                                  const QString& networkName)
{
    if (networkId.isEmpty() || !isPlainKey(networkKey)) {
        QLOG_WARN() << kNetworkTag << "NETWORK REFUSED" << networkId;
        return false;
    }
    // A known id counts as success, and the key and name passed here are ignored.
    if (checkNetworkExists(networkId))
        return true;
    Network& network = *mNetworks.insert(networkId, Network{networkId, networkKey, networkName});
    // Without a cipher this writes nothing, yet the network is listed and true is returned: the
    // result means accepted, not saved.
    store(network);
    emit networksChanged();
    return true;
}
