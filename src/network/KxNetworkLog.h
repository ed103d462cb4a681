#pragma once

#include <QtCore/QLoggingCategory>

// The network transports log through these categories; each line also
// carries its class tag ("[MDNSSC]", "[MBUDPI]", "[MBUDPD]", "[KDTCPD]",
// "[KRGMBC]").
Q_DECLARE_LOGGING_CATEGORY(lcMdnsScanner)
Q_DECLARE_LOGGING_CATEGORY(lcNetTransport)
Q_DECLARE_LOGGING_CATEGORY(lcNetUdp)
Q_DECLARE_LOGGING_CATEGORY(lcNetTcp)
Q_DECLARE_LOGGING_CATEGORY(lcNetCodec)

// Bytes as upper-case hexadecimal pairs separated by apostrophes.
QString kxNetHexBytes(const QByteArray& bytes);
// "KXREG 0x" and the id in four upper-case hexadecimal digits.
QString kxNetRegText(quint16 id);
