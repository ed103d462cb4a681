#include "platform/logcore/LogSecret.h"

#include <QtCore/QDebugStateSaver>

#include <array>
#include <atomic>
#include <cstring>

namespace kxlog {

namespace {

// One bit per register id. Zero-initialised before any code runs and
// trivially destructible, so marking and asking are safe from any thread at
// any time, static construction and destruction included, without a lock.
std::array<std::atomic<quint64>, 65536 / 64> gSecretRegisters{};

} // namespace

QString Secret::toString() const
{
    return QStringLiteral("<redacted:%1 bytes>").arg(mBytes);
}

Secret secret(const QByteArray& value)
{
    return Secret(value.size());
}

Secret secret(const QString& value)
{
    return Secret(value.toUtf8().size());
}

Secret secret(const char* value)
{
    return Secret(value ? qsizetype(std::strlen(value)) : 0);
}

QDebug operator<<(QDebug debug, const Secret& secret)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << secret.toString();
    return debug;
}

void markSecretRegister(quint16 reg)
{
    gSecretRegisters[reg / 64].fetch_or(quint64(1) << (reg % 64));
}

bool isSecretRegister(quint16 reg)
{
    return gSecretRegisters[reg / 64].load() & (quint64(1) << (reg % 64));
}

QString payloadForLog(quint16 reg, const QByteArray& payload)
{
    if (isSecretRegister(reg))
        return secret(payload).toString();
    return QString::fromLatin1(payload.toHex());
}

} // namespace kxlog
