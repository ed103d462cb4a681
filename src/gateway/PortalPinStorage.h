#pragma once

#include "security/PinPortal.h"

#include <QtCore/QObject>

class MqttController;
class PinManager;

// The portal account's password storage as the PIN store sees it, and the
// account's sign-in changes passed on to the store's synchronisation.
class PortalPinStorage : public QObject, public PinPortal
{
    Q_OBJECT

public:
    // Both outlive this object.
    PortalPinStorage(MqttController& account, PinManager& pins, QObject* parent = nullptr);
    ~PortalPinStorage() override;

    bool signedIn() const override;
    int userId() const override;
    bool getPins(Success onSuccess, Error onError) override;
    bool updatePins(const QString& body, Success onSuccess, Error onError) override;
    bool deletePins(const QList<QPair<QString, QDateTime>>& pins, Success onSuccess,
                    Error onError) override;

private:
    MqttController& mAccount;
    PinManager& mPins;
};
