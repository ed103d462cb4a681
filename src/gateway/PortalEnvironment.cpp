/*
 * Resolves the portal environment from a stored setting, gated by a flag that starts out false,
 * and builds the login header for acceptance. The acceptance password is read from the keychain at
 * most once, when acceptance is first in use, and arrives through a signal. Setters announce
 * changes with changed().
 */
#include "gateway/PortalEnvironment.h"

#include "gateway/GatewayLog.h"

PortalEnvironment::PortalEnvironment(QObject* parent) : QObject(parent)
{
    connect(&mKeychain, &KeychainHelper::keyRestoredBinary, this,
            [this](const QString& key, const QByteArray& value) {
                // A password entered while the read was under way is newer and stays.
                if (key == QLatin1String(kKeychainAcceptancePassword) && mPassword.isEmpty())
                    mPassword = QString::fromUtf8(value);
            });
    connect(&mKeychain, &KeychainHelper::error, this, [](const QString& message) {
        qCWarning(lcKxGateway) << "acceptance credentials:" << message;
    });
}

void PortalEnvironment::setChoiceAllowed(bool allowed)
{
    if (mChoiceAllowed == allowed)
        return;
    mChoiceAllowed = allowed;
    // Must follow the assignment: chosen() answers Automatic while the flag is false, and no
    // password would be read.
    readPasswordIfNeeded();
    emit changed();
}

PortalEnvironment::Environment PortalEnvironment::chosen() const
{
    if (!mChoiceAllowed)
        return Automatic;
    const int stored = mSettings.value(QLatin1String(kSettingEnvironment), 0).toInt();
    // The settings can hold any number: a stored 3 is Acceptance, while 7 or -1 falls back to
    // Automatic.
    return stored >= Automatic && stored <= Acceptance ? Environment(stored) : Automatic;
}

PortalEnvironment::Environment PortalEnvironment::effective() const
{
    const Environment environment = chosen();
    return environment == Automatic ? Production : environment;
}

void PortalEnvironment::choose(int environment)
{
    if (!mChoiceAllowed || environment < Automatic || environment > Acceptance ||
        environment == chosen())
        return;
    mSettings.setValue(QLatin1String(kSettingEnvironment), environment);
    qCInfo(lcKxGateway) << "portal environment" << environment;
    readPasswordIfNeeded();
    emit changed();
}

QString PortalEnvironment::acceptanceUser() const
{
    return mSettings.value(QLatin1String(kSettingAcceptanceUser)).toString();
}

void PortalEnvironment::setAcceptanceCredentials(const QString& user, const QString& password)
{
    if (!mChoiceAllowed)
        return;
    const bool userChanged = user != acceptanceUser();
    mSettings.setValue(QLatin1String(kSettingAcceptanceUser), user);
    // Only a new password is stored, and changed() is not emitted for it; a changed user name is
    // announced below.
    if (!password.isEmpty()) {
        mPassword = password;
        // Asked for: a read still under way must not bring back the old one.
        mPasswordAsked = true;
        mKeychain.writeKeyBinary(QLatin1String(kKeychainAcceptancePassword), password.toUtf8());
    }
    if (userChanged)
        emit changed();
}

QByteArray PortalEnvironment::basicAuthorization() const
{
    if (effective() != Acceptance || mPassword.isEmpty())
        return {};
    // User "kim" with password "pw" gives "Basic a2ltOnB3", the Base64 form of "kim:pw".
    return "Basic " + (acceptanceUser() + QLatin1Char(':') + mPassword).toUtf8().toBase64();
}

void PortalEnvironment::readPasswordIfNeeded()
{
    // The keychain is touched only by a debug build that uses acceptance.
    if (mPasswordAsked || chosen() != Acceptance)
        return;
    // Set before the read and not reset, so switching away from acceptance and back does not ask
    // the keychain again.
    mPasswordAsked = true;
    mKeychain.readKeyBinary(QLatin1String(kKeychainAcceptancePassword));
}
