#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>

// One stored advertisement key as QML reads it; both texts in the store's
// lower-case hexadecimal form.
class BleAdvertisementKey
{
    Q_GADGET
    Q_PROPERTY(QString macAddress MEMBER macAddress)
    Q_PROPERTY(QString advertisementKey MEMBER advertisementKey)

public:
    QString macAddress;
    QString advertisementKey;
};

Q_DECLARE_METATYPE(BleAdvertisementKey)
