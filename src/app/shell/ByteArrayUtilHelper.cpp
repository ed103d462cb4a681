#include "app/shell/ByteArrayUtilHelper.h"

#include "app/shell/ShellLog.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

namespace {

// Stricter than QString::toULongLong, which also takes blanks around the
// digits and a "0x" prefix: the code is typed by the user, and anything but
// plain digits is a mistake that must not turn into a different PUK.
bool isPlainHex(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('f');
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        if (!digit && !lower && !upper)
            return false;
    }
    return true;
}

} // namespace

ByteArrayUtilHelper::ByteArrayUtilHelper(QObject* parent) : QObject(parent) {}

QVariant ByteArrayUtilHelper::pack_un32un32_bytearray8(uint num1, uint num2) const
{
    QByteArray record(8, '\0');
    qToLittleEndian<quint32>(num1, record.data());
    qToLittleEndian<quint32>(num2, record.data() + 4);
    return record;
}

QVariant ByteArrayUtilHelper::pack_un64un32_bytearray10(const QString& hexString64bits,
                                                        uint num2) const
{
    bool ok = false;
    const quint64 code = isPlainHex(hexString64bits) ? hexString64bits.toULongLong(&ok, 16) : 0;
    if (!ok) {
        qCCritical(lcShell) << "PUK CODE NOT VALID";
        return {};
    }
    // The device takes the code as 48 bits, big-endian, and the time in the
    // little-endian order of every other lock field.
    QByteArray full(8, '\0');
    qToBigEndian<quint64>(code, full.data());
    QByteArray record = full.mid(2);
    record.resize(10);
    qToLittleEndian<quint32>(num2, record.data() + 6);
    return record;
}
