// The PIN store on a real product store file and a real secret service (see
// with-keyring.sh); one case runs again without any keychain.
#include "devices/store/ProductDb.h"
#include "security/KeychainHelper.h"
#include "security/LegacyPinCipher.h"
#include "security/NetworkKeyStore.h"
#include "security/PinCipher.h"
#include "security/PinManager.h"
#include "tests/security/PinStoreKeyring.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

#include <signal.h>

namespace {
using pinstore::kAnswerMs;
const QString kLegacyNumber = QStringLiteral("f00dfeedcafe1234");
} // namespace

class TestPinManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rememberedAcrossRestart();
    void refused_data();
    void refused();
    void sameAgainChangesNothing();
    void forgetAndRevive();
    void olderRowsRewritten();
    void unreadableRowsKeptAside();
    void withoutKeychain();
    void lateKeychainAnswer();

private:
    std::unique_ptr<PinManager> start();
    QString storeFile() const { return mDir->path() + QLatin1Char('/') + ProductDb::fileName(); }
    QByteArray storeBytes() const;
    void writeLegacyRow(const QString& serial, const QByteArray& plain, quint64 number,
                        bool synchronized, bool deleted);

    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<ProductDb> mDb;
    bool mWithoutKeychain = false;
};

void TestPinManager::init()
{
    mWithoutKeychain = pinstore::withoutKeychain();
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    mDb = std::make_unique<ProductDb>(ProductDb::Location{mDir->path(), QString()});
    QSettings().clear();
}

void TestPinManager::cleanup()
{
    if (mWithoutKeychain)
        return;
    // Each case starts from an empty keychain, as on a first run.
    QVERIFY(pinstore::forgetKey());
}

std::unique_ptr<PinManager> TestPinManager::start()
{
    auto manager = std::make_unique<PinManager>(*mDb);
    const bool loaded = QTest::qWaitFor(
        [&] { return manager->keyState() != PinManager::KeyState::Loading; }, kAnswerMs);
    return loaded ? std::move(manager) : nullptr;
}

QByteArray TestPinManager::storeBytes() const
{
    QFile file(storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPinManager::writeLegacyRow(const QString& serial, const QByteArray& plain, quint64 number,
                                    bool synchronized, bool deleted)
{
    const LegacyPinCipher cipher(LegacyPinCipher::keyFromSetting(number));
    mDb->setProductSettingsLockPIN(serial, QString::fromLatin1(cipher.encrypt(plain, 7).toBase64()),
                                   QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC),
                                   synchronized, deleted);
}

// Leading zeros are kept only in the eight-digit text; the list names the
// device and the date, never the password; the file never holds the digits.
void TestPinManager::rememberedAcrossRestart()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    {
        auto pins = start();
        QVERIFY(pins);
        QCOMPARE(pins->keyState(), PinManager::KeyState::Ready);
        QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), -1);
        QSignalSpy listed(pins.get(), &PinManager::productsPinChanged);
        QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("00739146")));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), 739146);
        QCOMPARE(pins->pinText(QStringLiteral("HQ1")), QStringLiteral("00739146"));
        QCOMPARE(pins->productsPin().size(), 1);
        QVERIFY(pins->productsPin().first().endsWith(QStringLiteral(";HQ1")));
    }
    mDb.reset();
    QVERIFY(!storeBytes().contains("739146"));
    mDb = std::make_unique<ProductDb>(ProductDb::Location{mDir->path(), QString()});
    auto again = start();
    QVERIFY(again);
    QCOMPARE(again->getProductSettingsLockPIN(QStringLiteral("HQ1")), 739146);
    const auto rows = mDb->getProductsSettingsLockPIN();
    QCOMPARE(rows.size(), 1);
    QVERIFY(PinCipher::isCurrentForm(rows.first().encryptedProductPIN));
    QVERIFY(!rows.first().synchronized);
}

void TestPinManager::refused_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("pin");

    QTest::newRow("no device id") << QString() << "12345678";
    QTest::newRow("letters") << "HQ1"
                             << "1234abcd";
    QTest::newRow("empty") << "HQ1" << QString();
    QTest::newRow("nine digits") << "HQ1"
                                 << "123456789";
    QTest::newRow("sign") << "HQ1"
                          << "-1234567";
    QTest::newRow("blank") << "HQ1"
                           << " 1234567";
}

// Refused passwords are not remembered as 0 or as anything else.
void TestPinManager::refused()
{
    QFETCH(QString, serial);
    QFETCH(QString, pin);

    auto pins = start();
    QVERIFY(pins);
    QSignalSpy listed(pins.get(), &PinManager::productsPinChanged);
    QVERIFY(!pins->setProductSettingsLockPIN(serial, pin));
    QCOMPARE(pins->getProductSettingsLockPIN(serial), -1);
    QCOMPARE(listed.size(), 0);
    QVERIFY(mDb->getProductsSettingsLockPIN().isEmpty());
}

void TestPinManager::sameAgainChangesNothing()
{
    auto pins = start();
    QVERIFY(pins);
    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("11112222")));
    const auto before = mDb->getProductsSettingsLockPIN();
    QSignalSpy listed(pins.get(), &PinManager::productsPinChanged);
    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("11112222")));
    QCOMPARE(listed.size(), 0);
    const auto after = mDb->getProductsSettingsLockPIN();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i).encryptedProductPIN, before.at(i).encryptedProductPIN);
}

// A forgotten password stays listed (its deletion has to reach the portal)
// but is no longer handed out; setting it again brings it back.
void TestPinManager::forgetAndRevive()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    auto pins = start();
    QVERIFY(pins);
    QVERIFY(!pins->forgetProductSettingsLockPIN(QStringLiteral("HQ1")));
    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("11112222")));
    QVERIFY(pins->forgetProductSettingsLockPIN(QStringLiteral("HQ1")));
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), -1);
    QCOMPARE(pins->pinText(QStringLiteral("HQ1")), QString());
    QCOMPARE(pins->productsPin().size(), 1);
    auto rows = mDb->getProductsSettingsLockPIN();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().deleted);
    const QDateTime forgotten = rows.first().modificationDate;

    // Forgetting the known product behind the store's back is seen too.
    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("11112222")));
    rows = mDb->getProductsSettingsLockPIN();
    QVERIFY(!rows.first().deleted);
    QVERIFY(!rows.first().synchronized);
    QVERIFY(rows.first().modificationDate >= forgotten);
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), 11112222);
    mDb->syncKnownProducts(QStringLiteral("XY12HQ1"), 1, QStringLiteral("n"),
                           QStringLiteral("BLE a"), 1);
    mDb->forgetKnownProduct(QStringLiteral("BLE a"));
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), -1);
}

// Rows of an earlier release are read with the configured number, rewritten
// in the current form with their date and flags, and the number is dropped
// once nothing needs it.
void TestPinManager::olderRowsRewritten()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    // The highest bit set: the number must read back as unsigned.
    QSettings().setValue(QLatin1String(PinManager::kLegacySetting), kLegacyNumber);
    writeLegacyRow(QStringLiteral("HQ1"), "24681357", kLegacyNumber.toULongLong(nullptr, 16), true,
                   false);
    writeLegacyRow(QStringLiteral("HQ2"), "13572468", kLegacyNumber.toULongLong(nullptr, 16), false,
                   true);
    const auto before = mDb->getProductsSettingsLockPIN();

    auto pins = start();
    QVERIFY(pins);
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), 24681357);
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ2")), -1);
    const auto rows = mDb->getProductsSettingsLockPIN();
    QCOMPARE(rows.size(), 2);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVERIFY(PinCipher::isCurrentForm(rows.at(i).encryptedProductPIN));
        QCOMPARE(rows.at(i).synchronized, before.at(i).synchronized);
        QCOMPARE(rows.at(i).deleted, before.at(i).deleted);
        QCOMPARE(rows.at(i).modificationDate, before.at(i).modificationDate);
    }
    QVERIFY(!QSettings().contains(QLatin1String(PinManager::kLegacySetting)));
    pins.reset();
    auto again = start();
    QVERIFY(again);
    QCOMPARE(again->getProductSettingsLockPIN(QStringLiteral("HQ1")), 24681357);
}

// Rows that do not read (another key, damage, not a number, a row moved to
// another device, a key lost from the keychain) are not used and not deleted;
// a new password for such a device replaces its row.
void TestPinManager::unreadableRowsKeptAside()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    QSettings().setValue(QLatin1String(PinManager::kLegacySetting), kLegacyNumber);
    writeLegacyRow(QStringLiteral("HQ1"), "12345678", 42, false, false);
    writeLegacyRow(QStringLiteral("HQ2"), "no number", kLegacyNumber.toULongLong(nullptr, 16),
                   false, false);
    mDb->setProductSettingsLockPIN(QStringLiteral("HQ3"), QStringLiteral("garbage"),
                                   QDateTime::currentDateTimeUtc(), false);
    {
        auto first = start();
        QVERIFY(first);
        QVERIFY(first->setProductSettingsLockPIN(QStringLiteral("HQ4"), QStringLiteral("4444")));
    }
    // The row of HQ4 copied onto HQ5.
    const auto rows = mDb->getProductsSettingsLockPIN();
    for (const auto& row : rows) {
        if (row.serial == QLatin1String("HQ4"))
            mDb->setProductSettingsLockPIN(QStringLiteral("HQ5"), row.encryptedProductPIN,
                                           row.modificationDate, false);
    }

    auto pins = start();
    QVERIFY(pins);
    QCOMPARE(pins->rowsAside(), (QStringList{QStringLiteral("HQ1"), QStringLiteral("HQ2"),
                                             QStringLiteral("HQ3"), QStringLiteral("HQ5")}));
    for (const char* serial : {"HQ1", "HQ2", "HQ3", "HQ5"})
        QCOMPARE(pins->getProductSettingsLockPIN(QLatin1String(serial)), -1);
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ4")), 4444);
    QCOMPARE(mDb->getProductsSettingsLockPIN().size(), 5);
    // The number stays while a row still needs it.
    QVERIFY(QSettings().contains(QLatin1String(PinManager::kLegacySetting)));

    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ3"), QStringLiteral("3333")));
    pins.reset();
    cleanup(); // the keychain loses the key
    auto afterLoss = start();
    QVERIFY(afterLoss);
    QCOMPARE(afterLoss->getProductSettingsLockPIN(QStringLiteral("HQ3")), -1);
    QCOMPARE(afterLoss->rowsAside().size(), 5);
    QCOMPARE(mDb->getProductsSettingsLockPIN().size(), 5);
}

// Without a keychain the store says so, still reads older rows, keeps new
// passwords for this run only and writes nothing.
void TestPinManager::withoutKeychain()
{
    if (!mWithoutKeychain)
        QSKIP("runs as tst_pinmanager_nokeychain, without a session bus");
    QSettings().setValue(QLatin1String(PinManager::kLegacySetting), kLegacyNumber);
    writeLegacyRow(QStringLiteral("HQ1"), "24681357", kLegacyNumber.toULongLong(nullptr, 16), true,
                   false);
    const auto before = mDb->getProductsSettingsLockPIN();

    auto pins = start();
    QVERIFY(pins);
    QCOMPARE(pins->keyState(), PinManager::KeyState::Unavailable);
    QVERIFY(pins->statusString().contains(QStringLiteral("keychain")));
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ1")), 24681357);
    QVERIFY(pins->setProductSettingsLockPIN(QStringLiteral("HQ2"), QStringLiteral("7654321")));
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ2")), 7654321);
    QVERIFY(pins->forgetProductSettingsLockPIN(QStringLiteral("HQ2")));
    QCOMPARE(pins->getProductSettingsLockPIN(QStringLiteral("HQ2")), -1);

    const auto rows = mDb->getProductsSettingsLockPIN();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().encryptedProductPIN, before.first().encryptedProductPIN);
    QVERIFY(QSettings().contains(QLatin1String(PinManager::kLegacySetting)));
}

namespace {

// The process of this run's own secret service (with-keyring.sh started it
// for this test alone), as the session bus knows it; 0 when it is not known.
qint64 secretServicePid()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
               QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
               QStringLiteral("string:org.freedesktop.secrets")});
    if (!ask.waitForFinished(kAnswerMs) || ask.exitCode() != 0)
        return 0;
    const auto match = QRegularExpression(QStringLiteral("uint32 (\\d+)"))
                           .match(QString::fromLatin1(ask.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Holds the secret service off the processor, as a keyring whose own prompt
// is open holds its answer; lets it go on at the latest when it goes out of
// scope.
struct HeldService
{
    explicit HeldService(qint64 id) : pid(id)
    {
        held = pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0;
    }
    ~HeldService() { release(); }
    void release()
    {
        if (std::exchange(held, false))
            ::kill(pid_t(pid), SIGCONT);
    }
    qint64 pid;
    bool held = false;
};

} // namespace

// On a keyring's first use it asks for the new keyring's password and answers
// only then, after the store's wait: meanwhile a password is kept for the
// run, and once the keyring answers the store takes its key, writes what it
// kept, and the next start finds the password. The network keys follow.
void TestPinManager::lateKeychainAnswer()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    HeldService service(secretServicePid());
    QVERIFY2(service.held, "the secret service's process is held");
    {
        PinManager pins(*mDb, nullptr, PinManager::KeyRead::AtOnce, 200);
        QVERIFY(pins.keychainPending());
        QSignalSpy states(&pins, &PinManager::keyStateChanged);
        QVERIFY(states.wait(kAnswerMs));
        QCOMPARE(pins.keyState(), PinManager::KeyState::Unavailable);
        QVERIFY(!pins.keychainAvailable());
        QVERIFY(!pins.keychainPending());
        QVERIFY(pins.setProductSettingsLockPIN(QStringLiteral("HQ1"), QStringLiteral("31415926")));
        QVERIFY(mDb->getProductsSettingsLockPIN().isEmpty());
        // The network keys beside the passwords use the same key.
        NetworkKeyStore networks(*mDb);
        networks.follow(pins);
        QVERIFY(networks.keysNotSaved());

        service.release();
        QVERIFY(QTest::qWaitFor([&] { return pins.keyState() == PinManager::KeyState::Ready; },
                                kAnswerMs));
        QVERIFY(pins.keychainAvailable());
        QVERIFY(!networks.keysNotSaved());
        QCOMPARE(pins.getProductSettingsLockPIN(QStringLiteral("HQ1")), 31415926);
        QCOMPARE(mDb->getProductsSettingsLockPIN().size(), 1);
        QVERIFY(!pins.statusString().contains(QStringLiteral("keychain")));
    }
    auto again = start();
    QVERIFY(again);
    QCOMPARE(again->keyState(), PinManager::KeyState::Ready);
    QCOMPARE(again->getProductSettingsLockPIN(QStringLiteral("HQ1")), 31415926);
}

QTEST_GUILESS_MAIN(TestPinManager)
#include "tst_pinmanager.moc"
