#pragma once

#include "security/PinCipher.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

class PinManager;
class ProductDb;

// The Bluetooth networks this program made or saw, for the networking page:
// their ids, names and keys. The keys are kept in the product store's
// networks table encrypted with the PIN store's cipher, the network id
// authenticated with them, so a key copied onto another network's row does not
// read there. Keys that earlier releases stored as plain text are read once
// and rewritten. Until the keychain answers, and for good without one, new
// networks are remembered for this run only. A row that does not read is left
// in the table, never deleted, and its id is never handed out again.
class NetworkKeyStore : public QObject
{
    Q_OBJECT
    // True once the keychain has failed: new keys then last for this run only.
    Q_PROPERTY(bool keysNotSaved READ keysNotSaved NOTIFY keysNotSavedChanged)

public:
    // A network key is 16 bytes, kept as lower- or upper-case hexadecimal.
    static constexpr int kKeyBytes = 16;

    explicit NetworkKeyStore(ProductDb& productDb, QObject* parent = nullptr);
    ~NetworkKeyStore() override;

    // Takes the PIN store's key as soon as it has one, now or later.
    void follow(const PinManager& pins);
    // The key arrived: rows are read and plain ones rewritten.
    void useCipher(const PinCipher& cipher);
    // No keychain: what is in the table is read as far as it can be, and new
    // networks are kept in memory.
    void keysUnavailable();

    // ProductDbNetwork values, ordered by name, with their keys in plain text.
    Q_INVOKABLE QVariantList getNetworks() const;
    Q_INVOKABLE bool checkNetworkExists(const QString& networkId) const;
    // A network id that is known already keeps its key and name. False for an
    // empty id or a key that is not hexadecimal of at most kKeyBytes bytes.
    Q_INVOKABLE bool syncNetwork(const QString& networkId, const QString& networkKey,
                                 const QString& networkName);
    // Forgets the stored record only. A row the table failed to delete stays
    // listed.
    Q_INVOKABLE bool deleteNetwork(const QString& networkId);

    bool keysNotSaved() const { return mState == State::Unavailable; }
    // Rows of the table that could not be read in this run.
    QStringList rowsAside() const { return mAside; }

signals:
    void keysNotSavedChanged();
    void networksChanged();

private:
    enum class State { Loading, Ready, Unavailable };

    struct Network
    {
        QString id;
        QString key;
        QString name;
        // A row of this network is in the table ...
        bool inTable = false;
        // ... and it holds the cipher text.
        bool encrypted = false;
    };

    void load();
    void store(Network& network);
    static bool isPlainKey(const QString& text);

    ProductDb& mProductDb;
    State mState = State::Loading;
    PinCipher mCipher{QByteArray()};
    QMap<QString, Network> mNetworks;
    QStringList mAside;
};
