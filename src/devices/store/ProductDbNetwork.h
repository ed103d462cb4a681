#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>

// One networking group as QML reads it.
class ProductDbNetwork
{
    Q_GADGET
    Q_PROPERTY(QString networkId MEMBER networkId)
    Q_PROPERTY(QString networkKey MEMBER networkKey)
    Q_PROPERTY(QString networkName MEMBER networkName)

public:
    QString networkId;
    QString networkKey;
    QString networkName;
};

Q_DECLARE_METATYPE(ProductDbNetwork)
