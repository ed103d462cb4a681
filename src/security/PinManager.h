#pragma once

#include "security/PinCipher.h"
#include "security/PinPortal.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <optional>

class KeychainHelper;
class ProductDb;

// Remembers, per device id, the settings-lock password that last worked on
// the device. The passwords are kept in the product store's PIN table,
// encrypted with a random key that lives in the system keychain; without a
// keychain they are remembered for this run only. Rows of earlier releases are
// read once and rewritten in the current form. A row that does not decrypt is
// kept aside (left in the table, not used), never deleted.
class PinManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool synchronising READ synchronising WRITE setSynchronising NOTIFY synchronisingChanged)
    // "date time;device id" per entry, forgotten ones included; the password
    // itself is asked for one device at a time (pinText).
    Q_PROPERTY(QStringList productsPin READ productsPin NOTIFY productsPinChanged)
    Q_PROPERTY(
        QString statusString READ statusString WRITE setStatusString NOTIFY statusStringChanged)
    Q_PROPERTY(KeyState keyState READ keyState NOTIFY keyStateChanged)
    // False once the keychain failed or gave no answer in time: passwords
    // are then kept until the program closes, unless a late answer brings
    // the key after all. True while its answer is awaited.
    Q_PROPERTY(bool keychainAvailable READ keychainAvailable NOTIFY keyStateChanged)
    // True until the keychain's first answer or its time-out: whether
    // passwords will be saved is not known yet.
    Q_PROPERTY(bool keychainPending READ keychainPending NOTIFY keyStateChanged)

public:
    enum class KeyState { Loading, Ready, Unavailable };
    Q_ENUM(KeyState)

    // The keychain entry of the key.
    static constexpr const char* kKeychainKey = "settingsLockPinKey";
    // Where earlier releases kept the number their key was made from.
    static constexpr const char* kLegacySetting = "QPNPIN/KEY";

    // The window run asks for the key once its first page is on screen:
    // reading the keychain starts its service connection, which that page
    // does not need.
    enum class KeyRead { AtOnce, WhenAsked };

    explicit PinManager(ProductDb& productDb, QObject* parent = nullptr,
                        KeyRead keyRead = KeyRead::AtOnce,
                        int keychainTimeoutMs = kKeychainTimeoutMs);
    ~PinManager() override;

    // Starts reading the key from the keychain; once only.
    void readKey();

    // False (and nothing remembered) for an empty device id or a password
    // that is not one to eight decimal digits.
    Q_INVOKABLE bool setProductSettingsLockPIN(const QString& serial, const QString& pin);
    // The password, or -1 when none is remembered or it was forgotten.
    Q_INVOKABLE int getProductSettingsLockPIN(const QString& serial) const;
    Q_INVOKABLE bool forgetProductSettingsLockPIN(const QString& serial);
    // The remembered password as eight digits, or the empty text.
    Q_INVOKABLE QString pinText(const QString& serial) const;
    // The key under which a device's password is kept (see SettingsLockId.h).
    Q_INVOKABLE QString deviceId(const QString& serial) const;

    // The portal account whose password storage the store follows; not
    // owned, outlives this object. Its sign-in changes reach syncQPN.
    void setPortal(PinPortal* portal);

    bool synchronising() const { return mSynchronising; }
    void setSynchronising(bool value);
    QStringList productsPin() const;
    QString statusString() const;
    void setStatusString(const QString& value);
    KeyState keyState() const { return mKeyState; }
    bool keychainAvailable() const { return mKeyState != KeyState::Unavailable; }
    bool keychainPending() const { return mKeyState == KeyState::Loading; }
    // Valid once keyState() is Ready; other secrets of the product store use it too.
    const PinCipher& cipher() const { return mCipher; }
    // Rows of the table that could not be read in this run.
    QStringList rowsAside() const { return mAside; }

    // Keychain requests that get no answer in this time count as failed
    // until they answer.
    static constexpr int kKeychainTimeoutMs = 20000;

    static constexpr int kSyncIntervalQuickMs = 5000;
    static constexpr int kSyncIntervalShortMs = 60000;
    static constexpr int kSyncIntervalLongMs = 300000;
    bool syncScheduled() const { return mSyncTimer.isActive(); }
    int syncInterval() const { return mSyncTimer.interval(); }

public slots:
    // A pass now when signed in and the network is not known to be down; a
    // pass that runs already schedules the next itself.
    Q_INVOKABLE void syncQPN();
    // The next pass after `intervalMs`; below 1 none.
    void scheduleQPNSync(int intervalMs = kSyncIntervalQuickMs);

signals:
    void synchronisingChanged();
    void productsPinChanged();
    void statusStringChanged();
    void keyStateChanged();

private:
    struct Entry
    {
        QString serial;
        int pin = 0;
        QDateTime modificationDate;
        bool synchronized = false;
        bool deleted = false;
        // The row in the table holds this state.
        bool stored = false;
    };

    void askKeychain();
    bool answerWanted() const;
    void keyArrived(const QByteArray& key);
    void keyUnavailable(const QString& why);
    void setKeyState(KeyState state);
    void load();
    void store(Entry& entry);
    static std::optional<int> parsePin(const QString& text);
    void removeEntry(const QString& serial);

    // One pass: listing, merge, upload, deletions.
    void updateQpn();
    void listingArrived(const QByteArray& body);
    void uploadArrived(const QByteArray& body);
    void sendDeletions(bool uploaded);
    void deletionsArrived(const QByteArray& body);
    // Handlers of a portal request that do nothing once this object is gone.
    PinPortal::Success onReply(std::function<void(PinManager&, const QByteArray&)> step);
    PinPortal::Error onFailure(const char* request, int nextMs);
    void requestSent(bool sent);
    void endPass(bool well, int nextMs);
    void setStoredStatus(const QString& text);
    static bool networkReachable();

    ProductDb& mProductDb;
    KeychainHelper* mKeychain;
    QTimer mKeychainTimer;
    bool mKeyReadStarted = false;
    // A keychain request is out; its answer is taken even after the time-out.
    bool mAnswerAwaited = false;
    KeyState mKeyState = KeyState::Loading;
    PinCipher mCipher{QByteArray()};
    QMap<QString, Entry> mKnownPins;
    QStringList mAside;
    QString mStatusString;
    bool mSynchronising = false;
    PinPortal* mPortal = nullptr;
    QList<PinPortalJson::Record> mOnlinePins;
    QTimer mSyncTimer;
    QTimer mStatusTimer;
    bool mReadErrorExpected = false;
};
