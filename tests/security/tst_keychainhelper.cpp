// The keychain layer on a real secret service (see with-keyring.sh).
#include "security/KeychainHelper.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {
// The secret service and a sanitizer build can be slow to answer.
constexpr int kAnswerMs = 30000;
} // namespace

class TestKeychainHelper : public QObject
{
    Q_OBJECT

private slots:
    void storeReadDeleteInOrder();
    void withoutSecretService();
};

// Bytes that are no text survive, and operations asked for in a row take
// effect in that order: the read after a delete finds nothing.
void TestKeychainHelper::storeReadDeleteInOrder()
{
    KeychainHelper keychain;
    QSignalSpy stored(&keychain, &KeychainHelper::keyStored);
    QSignalSpy restored(&keychain, &KeychainHelper::keyRestoredBinary);
    QSignalSpy deleted(&keychain, &KeychainHelper::keyDeleted);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    QSignalSpy missing(&keychain, &KeychainHelper::keyMissing);
    const QString key = QStringLiteral("tst-key");
    const QByteArray value("\xa5\x00\xff secret\n", 11);

    keychain.writeKeyBinary(key, value);
    keychain.readKeyBinary(key);
    QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, kAnswerMs);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(restored.at(0).at(0).toString(), key);
    QCOMPARE(restored.at(0).at(1).toByteArray(), value);

    keychain.writeKeyBinary(key, "replaced");
    keychain.deleteKey(key);
    keychain.readKeyBinary(key);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerMs);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(restored.size(), 1);
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing.at(0).at(0).toString(), key);
    QVERIFY2(failed.at(0).at(0).toString().startsWith(QStringLiteral("Read key failed: ")),
             qPrintable(failed.at(0).at(0).toString()));
}

// Run by its own test entry with a session bus address that leads nowhere.
void TestKeychainHelper::withoutSecretService()
{
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("no-session-bus")))
        QSKIP("runs as tst_keychainhelper_nobus, without a session bus");
    KeychainHelper keychain;
    QSignalSpy restored(&keychain, &KeychainHelper::keyRestoredBinary);
    QSignalSpy stored(&keychain, &KeychainHelper::keyStored);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    QSignalSpy missing(&keychain, &KeychainHelper::keyMissing);
    keychain.writeKeyBinary(QStringLiteral("tst-key"), "value");
    keychain.readKeyBinary(QStringLiteral("tst-key"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, kAnswerMs);
    QVERIFY(failed.at(0).at(0).toString().startsWith(QStringLiteral("Write key failed: ")));
    QVERIFY(failed.at(1).at(0).toString().startsWith(QStringLiteral("Read key failed: ")));
    QCOMPARE(stored.size(), 0);
    QCOMPARE(restored.size(), 0);
    // An unreachable keychain is not an empty one.
    QCOMPARE(missing.size(), 0);
}

QTEST_GUILESS_MAIN(TestKeychainHelper)
#include "tst_keychainhelper.moc"
