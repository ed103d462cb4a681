#pragma once

#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QLoggingCategory>

// The network transports log through these categories, each with its class
// tag.
TC_DECLARE_TAGGED_CATEGORY(lcMdnsScanner, "[MDNSSC]")
TC_DECLARE_TAGGED_CATEGORY(lcNetTransport, "[MBUDPI]")
TC_DECLARE_TAGGED_CATEGORY(lcNetUdp, "[MBUDPD]")
TC_DECLARE_TAGGED_CATEGORY(lcNetTcp, "[KDTCPD]")
TC_DECLARE_TAGGED_CATEGORY(lcNetCodec, "[KRGMBC]")

// Bytes as upper-case hexadecimal pairs separated by apostrophes.
QString kxNetHexBytes(const QByteArray& bytes);
// "KXREG 0x" and the id in four upper-case hexadecimal digits.
QString kxNetRegText(quint16 id);
