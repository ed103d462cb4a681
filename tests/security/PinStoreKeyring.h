#pragma once

// What the tests of the product store's secrets share: whether this run has
// a keychain (the *_nokeychain runs point the session bus at nothing), and
// the removal of the PIN store's key, as on a first run or after a lost key.
#include "KeychainHelper.h"
#include "PinManager.h"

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

// True once the keychain answered.
inline bool forgetKey()
{
    KeychainHelper keychain;
    QSignalSpy done(&keychain, &KeychainHelper::keyDeleted);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    keychain.deleteKey(QLatin1String(PinManager::kKeychainKey));
    return QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, kAnswerMs);
}

} // namespace pinstore
