#pragma once

#include "security/KeychainHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>

// Which of the portal's environments the program talks to. A release build
// always uses production. A debug build may choose beta or acceptance; the
// choice is kept in the settings, and so is the acceptance environment's HTTP
// user, while its password lives only in the keychain and in memory.
class PortalEnvironment : public QObject
{
    Q_OBJECT

public:
    // The values of MqttController::QpnEnvironment.
    enum Environment { Automatic = 0, Production = 1, Beta = 2, Acceptance = 3 };

    explicit PortalEnvironment(QObject* parent = nullptr);

    // Set once by the composition root from the build; until then (and in a
    // release build) every choice is inert.
    void setChoiceAllowed(bool allowed);
    bool choiceAllowed() const { return mChoiceAllowed; }

    // The chosen environment: Automatic unless a choice is allowed.
    Environment chosen() const;
    // What requests go to: Automatic means production.
    Environment effective() const;
    void choose(int environment);

    QString acceptanceUser() const;
    // An empty password keeps the one saved before.
    void setAcceptanceCredentials(const QString& user, const QString& password);
    // The value of the HTTP "Authorization" header for requests to the
    // acceptance environment; empty for any other environment or without a
    // password.
    QByteArray basicAuthorization() const;

    static constexpr const char* kSettingEnvironment = "QPN/environment";
    static constexpr const char* kSettingAcceptanceUser = "QPN/acceptanceUser";
    static constexpr const char* kKeychainAcceptancePassword = "QPN/acceptancePassword";

signals:
    // The environment or the acceptance user changed.
    void changed();

private:
    void readPasswordIfNeeded();

    QSettings mSettings;
    KeychainHelper mKeychain;
    QString mPassword;
    bool mChoiceAllowed = false;
    bool mPasswordAsked = false;
};
