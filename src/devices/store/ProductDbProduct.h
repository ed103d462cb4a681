#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>

// One product seen in a networking group, as QML reads it.
class ProductDbProduct
{
    Q_GADGET
    Q_PROPERTY(QString serial MEMBER serial)
    Q_PROPERTY(uint16_t productId MEMBER productId)
    Q_PROPERTY(QString productName MEMBER productName)

public:
    QString serial;
    uint16_t productId = 0;
    QString productName;
};

Q_DECLARE_METATYPE(ProductDbProduct)
