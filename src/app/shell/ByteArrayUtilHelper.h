#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Packs the settings-lock records that the pages write to a device as raw
// bytes. The records carry a PIN or a PUK: nothing of them is ever logged.
class ByteArrayUtilHelper : public QObject
{
    Q_OBJECT

public:
    explicit ByteArrayUtilHelper(QObject* parent = nullptr);

    // 8 bytes: num1 then num2, each little-endian 32-bit (the lock key record).
    Q_INVOKABLE QVariant pack_un32un32_bytearray8(uint num1, uint num2) const;

    // 10 bytes: the low 48 bits of the hexadecimal code, most significant byte
    // first, then num2 little-endian 32-bit (the lock recover record). An
    // empty or non-hexadecimal code gives an invalid variant.
    Q_INVOKABLE QVariant pack_un64un32_bytearray10(const QString& hexString64bits, uint num2) const;
};
