#include "network/KxNetworkLog.h"

#include <QtCore/QStringList>

Q_LOGGING_CATEGORY(lcMdnsScanner, "kx.network.mdns")
Q_LOGGING_CATEGORY(lcNetTransport, "kx.network.transport")
Q_LOGGING_CATEGORY(lcNetUdp, "kx.network.udp")
Q_LOGGING_CATEGORY(lcNetTcp, "kx.network.tcp")
Q_LOGGING_CATEGORY(lcNetCodec, "kx.network.codec")

QString kxNetHexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex('\'').toUpper());
}

QString kxNetRegText(quint16 id)
{
    return QLatin1String("KXREG 0x") +
           QString::number(id, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}
