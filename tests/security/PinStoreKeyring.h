#pragma once

// What the tests of the product store's secrets share: whether this run has
// a keychain (the *_nokeychain runs point the session bus at nothing), and
// the removal of the PIN store's key, as on a first run or after a lost key.
#include "security/KeychainHelper.h"
#include "security/PinManager.h"

#include <QtCore/QString>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace pinstore {

constexpr int kAnswerMs = 30000;

inline bool withoutKeychain()
{
    return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")
        .contains(QLatin1String("no-session-bus"));
}

// True once the keychain confirmed that it holds no key any more. A refused
// or unanswered deletion is false: the key would still be there, and the
// next start would read it back instead of starting as after a lost key.
inline bool forgetKey()
{
    KeychainHelper keychain;
    QSignalSpy done(&keychain, &KeychainHelper::keyDeleted);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    keychain.deleteKey(QLatin1String(PinManager::kKeychainKey));
    if (!QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, kAnswerMs))
        return false;
    if (!failed.isEmpty()) {
        qWarning("the keychain did not delete the key: %s",
                 qPrintable(failed.first().first().toString()));
        return false;
    }
    return true;
}

} // namespace pinstore
