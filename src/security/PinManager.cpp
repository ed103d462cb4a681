/*
 * Keeps the passwords in a map, mKnownPins, and carries changes between it, the encrypted table
 * and the portal account. The keychain's answer, or its time-out, settles the key state, and load
 * then fills the map from the table. Later changes go through store, which writes only while the
 * key state is Ready. A sync pass is a chain of replies: syncQPN, updateQpn, listingArrived,
 * uploadArrived if something was sent, sendDeletions and endPass, which sets the timer for the
 * next one. mSynchronising keeps a second pass from starting meanwhile.
 */
#include "security/PinManager.h"

#include "devices/store/ProductDb.h"
#include "devices/store/SettingsLockId.h"
#include "security/KeychainHelper.h"
#include "security/LegacyPinCipher.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QTime>
#include <QtNetwork/QNetworkInformation>

#include <memory>
#include <utility>

namespace {

const QString kTag = QStringLiteral("[QPNPIN]");

// The reader of earlier releases' rows, when their key is still configured.
std::unique_ptr<LegacyPinCipher> legacyCipher()
{
    const QSettings settings;
    const QVariant stored = settings.value(QLatin1String(PinManager::kLegacySetting));
    if (!stored.isValid() || stored.isNull())
        return nullptr;
    bool ok = false;
    // The setting is hexadecimal text, so "1F" gives 31. A null result from this function means
    // only that no setting is there; text that does not parse still gives a reader, made from 0.
    const quint64 number = stored.toString().toULongLong(&ok, 16);
    return std::make_unique<LegacyPinCipher>(LegacyPinCipher::keyFromSetting(ok ? number : 0));
}

bool isLegacyForm(const QString& stored)
{
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    return !raw.isEmpty() && raw.at(0) == LegacyPinCipher::kVersion;
}

} // namespace

PinManager::PinManager(ProductDb& productDb, QObject* parent, KeyRead keyRead,
                       int keychainTimeoutMs)
    : QObject(parent), mProductDb(productDb), mKeychain(new KeychainHelper(this)),
      mStatusString(QStringLiteral("WAITING FOR SYNC"))
{
    const QString keyName = QLatin1String(kKeychainKey);
    connect(mKeychain, &KeychainHelper::keyRestoredBinary, this,
            [this](const QString&, const QByteArray& key) { keyArrived(key); });
    // The new key is not used until the keychain reports it stored. Rows encrypted before that
    // could become unreadable at the next start if the write failed.
    connect(mKeychain, &KeychainHelper::keyMissing, this, [this, keyName] {
        if (!answerWanted())
            return;
        // First run with a keychain: a key of our own. Rows written under a
        // key that is gone stay aside.
        mReadErrorExpected = true;
        const QByteArray key = PinCipher::newKey();
        QLOG_WARN() << kTag << "NEW PIN STORE KEY";
        connect(
            mKeychain, &KeychainHelper::keyStored, this, [this, key] { keyArrived(key); },
            Qt::SingleShotConnection);
        // This restarts the time-out, so the write gets the full wait of its own instead of what
        // the read left over.
        askKeychain();
        mKeychain->writeKeyBinary(keyName, key);
    });
    connect(mKeychain, &KeychainHelper::error, this, [this](const QString& message) {
        // The failed read that announced a missing key; its write follows.
        if (std::exchange(mReadErrorExpected, false))
            return;
        // Taken before keyUnavailable runs, since that call itself moves the state from Loading to
        // Unavailable.
        const bool late = mKeyState == KeyState::Unavailable;
        // An error is an answer: with this cleared and the state Unavailable, answerWanted turns
        // false and later keys are ignored. The time-out below leaves the flag set, which is what
        // lets a late key in.
        mAnswerAwaited = false;
        if (late) {
            QLOG_WARN() << kTag << "SYSTEM KEYCHAIN ANSWERED LATE, WITH AN ERROR:" << message;
        }
        keyUnavailable(message);
    });
    mKeychainTimer.setSingleShot(true);
    mKeychainTimer.setInterval(keychainTimeoutMs);
    connect(&mKeychainTimer, &QTimer::timeout, this,
            [this] { keyUnavailable(QStringLiteral("no answer")); });

    // While the key is still awaited no reload is needed, because load runs anyway once the key
    // state is settled.
    connect(&mProductDb, &ProductDb::settingsLockPINDeleted, this, [this] {
        // Forgetting a known product forgets its password behind our back.
        if (mKeyState != KeyState::Loading)
            load();
    });

    mSyncTimer.setSingleShot(true);
    connect(&mSyncTimer, &QTimer::timeout, this, &PinManager::syncQPN);
    // The countdown in the status text follows the timer.
    mStatusTimer.setInterval(1000);
    connect(&mStatusTimer, &QTimer::timeout, this, &PinManager::statusStringChanged);
    mStatusTimer.start();
    // The instance is null when no network information backend is loaded. Passes then start from
    // the timer or a direct call, and networkReachable assumes a connection.
    if (QNetworkInformation* network = QNetworkInformation::instance()) {
        connect(network, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    if (reachability == QNetworkInformation::Reachability::Online)
                        syncQPN();
                });
    }

    // Comes last so that every keychain handler is connected before the first request goes out.
    if (keyRead == KeyRead::AtOnce)
        readKey();
}

void PinManager::readKey()
{
    if (std::exchange(mKeyReadStarted, true))
        return;
    askKeychain();
    mKeychain->readKeyBinary(QLatin1String(kKeychainKey));
}

void PinManager::askKeychain()
{
    mAnswerAwaited = true;
    mKeychainTimer.start();
}

// A keychain that answers after the wait is still heard: on a desktop
// keyring's first use its own prompt for the new keyring's password stays
// open as long as the user takes, and the key it then stores is the one the
// rest of the run and the next start use.
bool PinManager::answerWanted() const
{
    return mKeyState == KeyState::Loading || (mKeyState == KeyState::Unavailable && mAnswerAwaited);
}

PinManager::~PinManager() = default;

void PinManager::keyArrived(const QByteArray& key)
{
    // Drops an answer that comes when the state is already Ready, or after an error has closed the
    // matter. Otherwise the cipher could be swapped under rows already written with it.
    if (!answerWanted())
        return;
    mAnswerAwaited = false;
    mKeychainTimer.stop();
    if (mKeyState == KeyState::Unavailable) {
        QLOG_WARN() << kTag << "SYSTEM KEYCHAIN ANSWERED LATE: PASSWORDS ARE SAVED FROM NOW ON";
    }
    // While Loading, this leads to Unavailable. After a time-out the state is Unavailable already,
    // so keyUnavailable returns at once and nothing changes.
    if (key.size() != PinCipher::kKeySize) {
        // Never replaced: whatever it once encrypted would be lost for good.
        keyUnavailable(QStringLiteral("the stored key is damaged"));
        return;
    }
    // Kept for this run until now, the passwords set meanwhile are written
    // by the load below.
    mCipher = PinCipher(key);
    setKeyState(KeyState::Ready);
    load();
}

void PinManager::keyUnavailable(const QString& why)
{
    // Only the first failure counts. It cannot take back a key that has arrived, nor reload the
    // table a second time.
    if (mKeyState != KeyState::Loading)
        return;
    mKeychainTimer.stop();
    QLOG_WARN() << kTag << "SYSTEM KEYCHAIN NOT AVAILABLE, PASSWORDS ARE NOT SAVED:" << why;
    setKeyState(KeyState::Unavailable);
    // Still worth doing without a key, since rows of earlier releases are read with their own
    // setting and not with the keychain's key.
    load();
}

void PinManager::setKeyState(KeyState state)
{
    mKeyState = state;
    emit keyStateChanged();
    emit statusStringChanged();
}

// Eight digits at most keep the number within an int, the largest being 99999999. Leading zeros
// are lost, so "1234" and "00001234" are the same password; pinText pads it to eight digits again.
std::optional<int> PinManager::parsePin(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// Builds the map anew from the table, then adds what was only in memory, and writes out whatever
// the table does not hold in the current form. It can run several times: after a time-out, again
// when a late key arrives, and whenever the store reports a deleted password. Iterators and
// references into mKnownPins do not survive it.
void PinManager::load()
{
    const auto rows = mProductDb.getProductsSettingsLockPIN();
    QLOG_WARN() << kTag << "START SYNC DATABASE TO MAP" << rows.size();
    const std::unique_ptr<LegacyPinCipher> legacy = legacyCipher();
    const bool ready = mKeyState == KeyState::Ready;
    bool legacyLeft = false;
    QMap<QString, Entry> fresh;
    mAside.clear();
    for (const auto& row : rows) {
        // The version byte picks the reader. A current row needs the Ready state, so without a key
        // it goes aside, and a later load with the key tries it again.
        const bool legacyRow = isLegacyForm(row.encryptedProductPIN);
        std::optional<QString> text;
        if (legacyRow && legacy) {
            if (const auto plain =
                    legacy->decrypt(QByteArray::fromBase64(row.encryptedProductPIN.toLatin1())))
                text = QString::fromUtf8(*plain);
        } else if (!legacyRow && ready) {
            text = mCipher.decrypt(row.encryptedProductPIN, row.serial);
        }
        // Text that decrypts but is not one to eight digits is treated like a row that did not
        // decrypt.
        const std::optional<int> pin = text ? parsePin(*text) : std::nullopt;
        if (!pin) {
            QLOG_WARN() << kTag << "ERROR DECRYPTING PIN, ROW KEPT ASIDE" << row.serial << "SYNC"
                        << row.synchronized << "DELETED" << row.deleted;
            mAside.append(row.serial);
            // An unread row of the old form keeps the old setting alive, since that setting is
            // what its key is made from.
            legacyLeft = legacyLeft || legacyRow;
            continue;
        }
        Entry entry{row.serial, *pin, row.modificationDate, row.synchronized, row.deleted, true};
        QLOG_WARN() << kTag << "SYNC LOCAL DATABASE TO MAP" << row.serial << "SYNC"
                    << row.synchronized << "DELETED" << row.deleted << "DATE"
                    << row.modificationDate;
        // Marked as not stored so that the loop below rewrites it in the current form. Without the
        // key that cannot happen in this run, so the old setting has to stay for the next one.
        if (legacyRow) {
            entry.stored = false;
            legacyLeft = legacyLeft || !ready;
        }
        fresh.insert(row.serial, entry);
    }
    // What was remembered before the table could be written.
    for (const Entry& entry : std::as_const(mKnownPins)) {
        // Entries marked stored are not carried over: if their row is no longer in the table, it
        // was removed there and must not come back from memory.
        if (!entry.stored && !fresh.contains(entry.serial))
            fresh.insert(entry.serial, entry);
    }
    mKnownPins = fresh;
    if (ready) {
        // Iterates by non-const reference because store sets the stored flag in the map's own
        // entry.
        for (Entry& entry : mKnownPins) {
            if (!entry.stored)
                store(entry);
        }
    }
    // Reached with legacyLeft false only if no old row went aside and, where old rows were read,
    // the key was Ready for rewriting them.
    if (!legacyLeft && legacy) {
        QSettings settings;
        settings.remove(QLatin1String(kLegacySetting));
    }
    emit productsPinChanged();
}

// Without a key this does nothing and leaves the stored flag alone, so an entry set meanwhile is
// found and written by the load that follows a late key.
void PinManager::store(Entry& entry)
{
    if (mKeyState != KeyState::Ready)
        return;
    // The device id is authenticated along with the number, so the row can be read back only under
    // this same serial.
    const QString cipherText = mCipher.encrypt(QString::number(entry.pin), entry.serial);
    if (cipherText.isEmpty()) {
        QLOG_ERROR() << kTag << "ENCRYPTION FAILED" << entry.serial;
        return;
    }
    mProductDb.setProductSettingsLockPIN(entry.serial, cipherText, entry.modificationDate,
                                         entry.synchronized, entry.deleted);
    entry.stored = true;
}

bool PinManager::setProductSettingsLockPIN(const QString& serial, const QString& pin)
{
    const std::optional<int> number = parsePin(pin);
    if (serial.isEmpty() || !number) {
        QLOG_WARN() << kTag << "PASSWORD REFUSED FOR" << serial
                    << (serial.isEmpty() ? "(no device id)" : "(not a number of up to 8 digits)");
        return false;
    }
    auto it = mKnownPins.find(serial);
    // An unchanged password keeps its date and sync state, which avoids a needless upload. A
    // forgotten entry does not count as unchanged, even with the same number, and is brought back
    // to life below.
    if (it != mKnownPins.end() && !it->deleted && it->pin == *number)
        return true;
    // This date is what listingArrived compares with the portal's to decide which side wins.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (it == mKnownPins.end()) {
        it = mKnownPins.insert(serial, Entry{serial, *number, now, false, false, false});
    } else {
        QLOG_DEBUG() << kTag
                     << (it->deleted ? " LOCAL ITEM DELETED, UPDATING"
                                     : " LOCAL ITEM DIFFERENT PIN, UPDATING");
        QLOG_WARN() << kTag << "MODIFY LOCAL TABLE ADD ENCRYPTED KEY " << serial
                    << it->modificationDate << "==>" << now;
        *it = Entry{serial, *number, now, false, false, false};
    }
    store(*it);
    emit productsPinChanged();
    // Starting the timer again resets its 5 seconds, so several changes in quick succession go out
    // in one pass.
    if (mPortal && mPortal->signedIn())
        scheduleQPNSync(kSyncIntervalQuickMs);
    return true;
}

int PinManager::getProductSettingsLockPIN(const QString& serial) const
{
    const auto it = mKnownPins.constFind(serial);
    if (it == mKnownPins.cend())
        return -1;
    // A forgotten entry stays in the map until the account no longer holds it, so it has to be
    // hidden here.
    if (it->deleted) {
        QLOG_DEBUG() << kTag << "get deleted serial " << serial;
        return -1;
    }
    return it->pin;
}

QString PinManager::pinText(const QString& serial) const
{
    const int pin = getProductSettingsLockPIN(serial);
    // For example, 1234 becomes "00001234". The test is for below zero because 0 is a valid
    // password, shown as "00000000".
    return pin < 0 ? QString() : QStringLiteral("%1").arg(pin, 8, 10, QLatin1Char('0'));
}

QString PinManager::deviceId(const QString& serial) const
{
    return settingsLockDeviceId(serial);
}

// Marks the entry instead of removing it, so that sendDeletions can still tell the account about
// it. Forgetting it again also returns true and renews the date; only an unknown device gives
// false.
bool PinManager::forgetProductSettingsLockPIN(const QString& serial)
{
    auto it = mKnownPins.find(serial);
    if (it == mKnownPins.end()) {
        QLOG_DEBUG() << kTag << "forgetProductSettingsLockPIN FALSE " << serial;
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    it->modificationDate = now;
    it->synchronized = false;
    it->deleted = true;
    // The store's signal reloads the table into the map before this returns.
    if (it->stored)
        mProductDb.forgetProductSettingsLockPIN(serial, now);
    emit productsPinChanged();
    QLOG_DEBUG() << kTag << "forgetProductSettingsLockPIN " << serial;
    if (mPortal && mPortal->signedIn())
        scheduleQPNSync(kSyncIntervalQuickMs);
    return true;
}

void PinManager::setSynchronising(bool value)
{
    if (mSynchronising == value)
        return;
    mSynchronising = value;
    emit synchronisingChanged();
}

QStringList PinManager::productsPin() const
{
    const QLocale locale = QLocale::system();
    QStringList out;
    for (const Entry& entry : mKnownPins) {
        const QDateTime local = entry.modificationDate.toLocalTime();
        out.append(locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(local.time(), QLocale::ShortFormat) + QLatin1Char(';') +
                   entry.serial);
    }
    return out;
}

QString PinManager::statusString() const
{
    // Takes precedence over any sync status, since passwords are lost at the end of the run
    // however well syncing goes.
    if (mKeyState == KeyState::Unavailable)
        return tr("System keychain not available: product passwords are not saved");
    if (mStatusString.isEmpty())
        return QString();
    return mStatusString + QLatin1String(". ") +
           (mSyncTimer.isActive() ? tr("Next sync in %0s").arg(mSyncTimer.remainingTime() / 1000)
                                  : tr("Sync halted"));
}

void PinManager::setStatusString(const QString& value)
{
    if (mStatusString == value)
        return;
    mStatusString = value;
    emit statusStringChanged();
}

void PinManager::setStoredStatus(const QString& text)
{
    // The time is filled in once, when the status is set, so "Offline at %0" keeps showing the
    // moment of the failure while statusString adds a live countdown.
    setStatusString(
        text.contains(QLatin1String("%0"))
            ? QString(text).replace(QLatin1String("%0"),
                                    QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
            : text);
}

// ---- Synchronisation with the portal account ----

void PinManager::setPortal(PinPortal* portal)
{
    mPortal = portal;
    if (mPortal && mPortal->signedIn())
        scheduleQPNSync(kSyncIntervalQuickMs);
}

bool PinManager::networkReachable()
{
    const QNetworkInformation* network = QNetworkInformation::instance();
    // Only a definite Disconnected stops a pass. An unknown state, or no network information at
    // all, lets the request try.
    return !network || network->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void PinManager::scheduleQPNSync(int intervalMs)
{
    if (intervalMs < 1) {
        mSyncTimer.stop();
        return;
    }
    mSyncTimer.start(intervalMs);
}

// Every way into a pass comes through here: the timer, the network coming back, or a direct call.
// The timer is stopped first and each early return sets it as needed; signed out, it stays stopped
// and the status is emptied.
void PinManager::syncQPN()
{
    mSyncTimer.stop();
    if (!mPortal || !mPortal->signedIn()) {
        scheduleQPNSync(-1);
        setStoredStatus(QString());
        return;
    }
    if (!networkReachable()) {
        scheduleQPNSync(kSyncIntervalShortMs);
        setStoredStatus(tr("QPN Sync Error: Offline at %0"));
        return;
    }
    if (mKeyState == KeyState::Loading) {
        // The table is not read yet; merging now would be undone by the read.
        scheduleQPNSync(kSyncIntervalQuickMs);
        return;
    }
    updateQpn();
}

void PinManager::updateQpn()
{
    // The running pass sets the timer again in endPass, so nothing is lost by returning without
    // one here.
    if (mSynchronising)
        return;
    setSynchronising(true);
    setStoredStatus(tr("Syncing QPN..."));
    requestSent(mPortal->getPins(
        onReply([](PinManager& self, const QByteArray& body) { self.listingArrived(body); }),
        onFailure("GET", kSyncIntervalShortMs)));
}

PinPortal::Success PinManager::onReply(std::function<void(PinManager&, const QByteArray&)> step)
{
    // A reply may come after this object is destroyed. The QPointer is null by then and the step
    // is skipped.
    return [self = QPointer<PinManager>(this), step = std::move(step)](const QByteArray& body) {
        if (self)
            step(*self, body);
    };
}

PinPortal::Error PinManager::onFailure(const char* request, int nextMs)
{
    // The request name is captured as a bare pointer, so callers have to pass a string literal or
    // something else that outlives the request.
    return [self = QPointer<PinManager>(this), request, nextMs](const QString& error) {
        if (!self)
            return;
        QLOG_WARN() << kTag << request << "FAILED" << error;
        self->endPass(false, nextMs);
    };
}

void PinManager::requestSent(bool sent)
{
    // Signed out meanwhile: the sign-out has set the status and the timer.
    if (!sent)
        setSynchronising(false);
}

void PinManager::listingArrived(const QByteArray& body)
{
    // No value means a failed listing and ends the pass. An empty list is a valid answer, and the
    // step for vanished entries below acts on it.
    const std::optional<QList<PinPortalJson::Record>> records = PinPortalJson::parseListing(body);
    if (!records) {
        QLOG_WARN() << kTag << "GET REPLY WITHOUT SUCCESS";
        endPass(false, kSyncIntervalShortMs);
        return;
    }
    mOnlinePins = *records;
    for (const PinPortalJson::Record& record : std::as_const(mOnlinePins)) {
        // A record with an unusable password is not merged, but it still counts as online below,
        // so the local entry for that device is not dropped.
        const std::optional<int> pin = parsePin(record.password);
        if (!pin)
            continue;
        auto it = mKnownPins.find(record.serial);
        // Invalid dates are equal to each other and earlier than any other.
        const auto earlier = [](const QDateTime& a, const QDateTime& b) {
            return b.isValid() && (!a.isValid() || a < b);
        };
        const auto same = [](const QDateTime& a, const QDateTime& b) {
            return a.isValid() == b.isValid() && (!a.isValid() || a == b);
        };
        // The newer side wins: a local 10:00 against 10:05 online is replaced, while a local 10:05
        // against 10:00 is kept. On equal dates an unsynchronized entry takes the online record,
        // which marks it synchronized and spares an upload. A newer online record also revives an
        // entry forgotten here.
        if (it != mKnownPins.end() &&
            !(earlier(it->modificationDate, record.modificationDate) ||
              (same(it->modificationDate, record.modificationDate) && !it->synchronized)))
            continue;
        it = mKnownPins.insert(
            record.serial, Entry{record.serial, *pin, record.modificationDate, true, false, false});
        store(*it);
    }
    emit productsPinChanged();

    // Entries the account no longer holds: deleted elsewhere, or forgotten
    // here before they ever reached it.
    QSet<QString> online;
    for (const PinPortalJson::Record& record : std::as_const(mOnlinePins))
        online.insert(record.serial);
    QStringList gone;
    for (const Entry& entry : std::as_const(mKnownPins)) {
        // Synchronized and not deleted means the account once had it and has dropped it. Deleted
        // and not synchronized means there is nothing left to delete there. An entry with neither
        // flag is a new one and is kept for the upload.
        if (entry.deleted != entry.synchronized && !online.contains(entry.serial))
            gone.append(entry.serial);
    }
    // Removal waits until the loop above is done, because taking entries out of the map would
    // invalidate its iterator.
    for (const QString& serial : std::as_const(gone))
        removeEntry(serial);
    if (!gone.isEmpty())
        emit productsPinChanged();

    QList<PinPortalJson::Upload> uploads;
    for (const Entry& entry : std::as_const(mKnownPins)) {
        if (!entry.synchronized && !entry.deleted)
            uploads.append({mPortal->userId(), entry.serial, entry.pin, entry.modificationDate});
    }
    const QString upload = PinPortalJson::uploadBody(uploads);
    // With nothing to upload, the pass goes straight on to the deletions, telling them that no
    // upload took place.
    if (upload.isEmpty()) {
        sendDeletions(false);
        return;
    }
    requestSent(mPortal->updatePins(upload, onReply([](PinManager& self, const QByteArray& reply) {
                                        // The deletions wait for this reply. If the upload fails,
                                        // they stay marked and go out in a later pass, the next
                                        // being due in 300 seconds.
                                        self.uploadArrived(reply);
                                    }),
                                    onFailure("UPLOAD", kSyncIntervalLongMs)));
}

void PinManager::uploadArrived(const QByteArray& body)
{
    const QSet<QString> confirmed = PinPortalJson::parseUpdateReply(body);
    bool changed = false;
    for (Entry& entry : mKnownPins) {
        // Entries the reply does not confirm stay unsynchronized and are sent again in the next
        // pass.
        if (entry.synchronized || entry.deleted || !confirmed.contains(entry.serial))
            continue;
        entry.synchronized = true;
        store(entry);
        changed = true;
    }
    if (changed)
        emit productsPinChanged();
    sendDeletions(true);
}

void PinManager::sendDeletions(bool uploaded)
{
    QList<QPair<QString, QDateTime>> deletions;
    for (const Entry& entry : std::as_const(mKnownPins)) {
        if (entry.deleted && !entry.synchronized)
            deletions.append({entry.serial, entry.modificationDate});
    }
    if (deletions.isEmpty()) {
        endPass(true, kSyncIntervalLongMs);
        return;
    }
    requestSent(mPortal->deletePins(
        deletions, onReply([uploaded](PinManager& self, const QByteArray& reply) {
            self.deletionsArrived(reply);
            // After a pass that both uploaded and deleted, the next one follows in 60 seconds;
            // after deletions alone it is 300.
            self.endPass(true, uploaded ? kSyncIntervalShortMs : kSyncIntervalLongMs);
        }),
        onFailure("DELETE", kSyncIntervalLongMs)));
}

void PinManager::deletionsArrived(const QByteArray& body)
{
    // No success: nothing is removed, the deletions go out again next time.
    const std::optional<QStringList> deleted = PinPortalJson::parseDeleteReply(body);
    if (!deleted)
        return;
    bool removed = false;
    for (const QString& serial : *deleted) {
        // Checked before the removal, so that the change signal is sent only if the map really
        // held one of the entries.
        removed = mKnownPins.contains(serial) || removed;
        removeEntry(serial);
    }
    if (removed)
        emit productsPinChanged();
}

// Both places have to go, or the next load would bring the entry back from its row. The serial
// must not be a reference into the map's own entry, which is destroyed by the first line; callers
// pass one from a separate list.
void PinManager::removeEntry(const QString& serial)
{
    mKnownPins.remove(serial);
    mProductDb.dbRemoveProductSettingsLockPIN(serial);
}

void PinManager::endPass(bool well, int nextMs)
{
    setSynchronising(false);
    // The timer is set before the status, so the text announced by setStoredStatus already has the
    // countdown to the next pass and not "Sync halted".
    scheduleQPNSync(nextMs);
    setStoredStatus(well ? tr("Successfully synced passwords with QPN at %0")
                         : tr("Failed to sync passwords with QPN at %0"));
}
