#include "gateway/PortalPinStorage.h"

#include "gateway/MqttController.h"
#include "security/PinManager.h"

PortalPinStorage::PortalPinStorage(MqttController& account, PinManager& pins, QObject* parent)
    : QObject(parent), mAccount(account), mPins(pins)
{
    connect(&mAccount, &MqttController::qpnSignInStatusChanged, &mPins, &PinManager::syncQPN);
    mPins.setPortal(this);
}

PortalPinStorage::~PortalPinStorage()
{
    mPins.setPortal(nullptr);
}

bool PortalPinStorage::signedIn() const
{
    return mAccount.isSignedIntoQpn();
}

int PortalPinStorage::userId() const
{
    return mAccount.getUserId();
}

bool PortalPinStorage::getPins(Success onSuccess, Error onError)
{
    return mAccount.qpnGetPINs(std::move(onSuccess), std::move(onError));
}

bool PortalPinStorage::updatePins(const QString& body, Success onSuccess, Error onError)
{
    return mAccount.qpnUpdatePINs(body, std::move(onSuccess), std::move(onError));
}

bool PortalPinStorage::deletePins(const QList<QPair<QString, QDateTime>>& pins, Success onSuccess,
                                  Error onError)
{
    return mAccount.qpnDeletePINs(pins, std::move(onSuccess), std::move(onError));
}
