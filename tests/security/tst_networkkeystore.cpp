// The network-key store on a real product store file, with the PIN store's
// key from a real secret service (see with-keyring.sh); one case runs again
// without any keychain.
#include "devices/store/ProductDb.h"
#include "devices/store/ProductDbNetwork.h"
#include "security/KeychainHelper.h"
#include "security/NetworkKeyStore.h"
#include "security/PinManager.h"
#include "tests/security/PinStoreKeyring.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {
using pinstore::kAnswerMs;
const QString kKeyA = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kKeyB = QStringLiteral("F0E1D2C3B4A5968778695A4B3C2D1E0F");

QMap<QString, ProductDbNetwork> byId(const QVariantList& list)
{
    QMap<QString, ProductDbNetwork> out;
    for (const QVariant& value : list) {
        const auto row = value.value<ProductDbNetwork>();
        out.insert(row.networkId, row);
    }
    return out;
}
} // namespace

class TestNetworkKeyStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plainRowsRewrittenOnce();
    void refused_data();
    void refused();
    void unreadableRowsKeptAside();
    void withoutKeychain();

private:
    // A PIN store and a network-key store over the same store file, once the
    // keychain has answered.
    struct Run
    {
        std::unique_ptr<PinManager> pins;
        std::unique_ptr<NetworkKeyStore> networks;
    };
    Run start();
    QByteArray storeBytes() const;

    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<ProductDb> mDb;
    bool mWithoutKeychain = false;
};

void TestNetworkKeyStore::init()
{
    mWithoutKeychain = pinstore::withoutKeychain();
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    mDb = std::make_unique<ProductDb>(ProductDb::Location{mDir->path(), QString()});
}

void TestNetworkKeyStore::cleanup()
{
    if (mWithoutKeychain)
        return;
    QVERIFY(pinstore::forgetKey());
}

TestNetworkKeyStore::Run TestNetworkKeyStore::start()
{
    Run run;
    run.pins = std::make_unique<PinManager>(*mDb);
    run.networks = std::make_unique<NetworkKeyStore>(*mDb);
    run.networks->follow(*run.pins);
    if (!QTest::qWaitFor([&] { return run.pins->keyState() != PinManager::KeyState::Loading; },
                         kAnswerMs))
        return {};
    return run;
}

QByteArray TestNetworkKeyStore::storeBytes() const
{
    QFile file(mDir->path() + QLatin1Char('/') + ProductDb::fileName());
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The write-ahead log holds what a checkpoint has not yet moved.
    QFile wal(file.fileName() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    return bytes;
}

// A plain row of an earlier release is listed at once, rewritten when the key
// arrives (name kept) and reads back after a restart; a network made in this
// run goes to the file encrypted. The file never holds a key in plain text.
void TestNetworkKeyStore::plainRowsRewrittenOnce()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    mDb->syncNetwork(QStringLiteral("1a2b"), kKeyA, QStringLiteral("Boat"));
    {
        NetworkKeyStore early(*mDb);
        QCOMPARE(byId(early.getNetworks()).value(QStringLiteral("1a2b")).networkKey, kKeyA);
    }
    {
        Run run = start();
        QVERIFY(run.pins);
        QCOMPARE(run.pins->keyState(), PinManager::KeyState::Ready);
        QVERIFY(!run.networks->keysNotSaved());
        QVERIFY(run.networks->syncNetwork(QStringLiteral("3c4d"), kKeyB, QStringLiteral("Van")));
        // A known id keeps its key.
        QVERIFY(run.networks->syncNetwork(QStringLiteral("3c4d"), kKeyA, QStringLiteral("Other")));
        const auto listed = run.networks->getNetworks();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().value<ProductDbNetwork>().networkName, QStringLiteral("Boat"));
        QCOMPARE(byId(listed).value(QStringLiteral("3c4d")).networkKey, kKeyB);
    }
    const auto rows = byId(mDb->getNetworks());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.value(QStringLiteral("1a2b")).networkName, QStringLiteral("Boat"));
    for (const ProductDbNetwork& row : rows)
        QVERIFY2(PinCipher::isCurrentForm(row.networkKey), qPrintable(row.networkId));
    mDb.reset();
    const QByteArray file = storeBytes();
    QVERIFY(!file.isEmpty());
    QVERIFY(!file.contains(kKeyA.toLatin1()));
    QVERIFY(!file.contains(kKeyB.toLatin1()));

    mDb = std::make_unique<ProductDb>(ProductDb::Location{mDir->path(), QString()});
    Run again = start();
    QVERIFY(again.pins);
    const auto read = byId(again.networks->getNetworks());
    QCOMPARE(read.value(QStringLiteral("1a2b")).networkKey, kKeyA);
    QCOMPARE(read.value(QStringLiteral("3c4d")).networkKey, kKeyB);
    QCOMPARE(read.value(QStringLiteral("3c4d")).networkName, QStringLiteral("Van"));
    // Nothing is rewritten a second time.
    QCOMPARE(byId(mDb->getNetworks()).value(QStringLiteral("1a2b")).networkKey,
             rows.value(QStringLiteral("1a2b")).networkKey);
}

void TestNetworkKeyStore::refused_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("key");

    QTest::newRow("no id") << QString() << kKeyA;
    QTest::newRow("empty key") << "1a2b" << QString();
    QTest::newRow("odd length") << "1a2b"
                                << "abc";
    QTest::newRow("not hexadecimal") << "1a2b"
                                     << "zz112233445566778899aabbccddeeff";
    QTest::newRow("longer than a key") << "1a2b" << kKeyA + QStringLiteral("00");
}

void TestNetworkKeyStore::refused()
{
    QFETCH(QString, id);
    QFETCH(QString, key);
    Run run = start();
    QVERIFY(run.pins);
    QVERIFY(!run.networks->syncNetwork(id, key, QStringLiteral("n")));
    QVERIFY(run.networks->getNetworks().isEmpty());
    QVERIFY(mDb->getNetworks().isEmpty());
}

// Rows under a key the keychain lost, damaged ones and a row copied onto
// another network are not listed, not deleted, and their ids stay taken.
void TestNetworkKeyStore::unreadableRowsKeptAside()
{
    if (mWithoutKeychain)
        QSKIP("needs a keychain");
    {
        Run run = start();
        QVERIFY(run.pins);
        QVERIFY(run.networks->syncNetwork(QStringLiteral("1a2b"), kKeyA, QStringLiteral("Boat")));
    }
    const QString cipherText = byId(mDb->getNetworks()).value(QStringLiteral("1a2b")).networkKey;
    mDb->syncNetwork(QStringLiteral("5e6f"), cipherText, QStringLiteral("Copied"));
    mDb->syncNetwork(QStringLiteral("7a8b"), QStringLiteral("garbage!"), QStringLiteral("Damaged"));
    {
        Run run = start();
        QVERIFY(run.pins);
        QCOMPARE(run.networks->rowsAside(),
                 (QStringList{QStringLiteral("5e6f"), QStringLiteral("7a8b")}));
        QCOMPARE(run.networks->getNetworks().size(), 1);
        QVERIFY(run.networks->checkNetworkExists(QStringLiteral("5e6f")));
    }
    cleanup(); // the keychain loses the key
    Run afterLoss = start();
    QVERIFY(afterLoss.pins);
    QVERIFY(afterLoss.networks->getNetworks().isEmpty());
    QCOMPARE(afterLoss.networks->rowsAside().size(), 3);
    QVERIFY(afterLoss.networks->checkNetworkExists(QStringLiteral("1a2b")));
    QCOMPARE(mDb->getNetworks().size(), 3);
    QCOMPARE(byId(mDb->getNetworks()).value(QStringLiteral("1a2b")).networkKey, cipherText);
}

// Without a keychain the store says so, still lists plain rows without
// touching them, and keeps new networks for this run only.
void TestNetworkKeyStore::withoutKeychain()
{
    if (!mWithoutKeychain)
        QSKIP("runs as tst_networkkeystore_nokeychain, without a session bus");
    mDb->syncNetwork(QStringLiteral("1a2b"), kKeyA, QStringLiteral("Boat"));
    Run run = start();
    QVERIFY(run.pins);
    QVERIFY(run.networks->keysNotSaved());
    QVERIFY(run.networks->syncNetwork(QStringLiteral("3c4d"), kKeyB, QStringLiteral("Van")));
    const auto listed = byId(run.networks->getNetworks());
    QCOMPARE(listed.value(QStringLiteral("1a2b")).networkKey, kKeyA);
    QCOMPARE(listed.value(QStringLiteral("3c4d")).networkKey, kKeyB);
    QVERIFY(run.networks->checkNetworkExists(QStringLiteral("3c4d")));
    const auto rows = byId(mDb->getNetworks());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.value(QStringLiteral("1a2b")).networkKey, kKeyA);
}

QTEST_GUILESS_MAIN(TestNetworkKeyStore)
#include "tst_networkkeystore.moc"
