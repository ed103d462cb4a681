#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// Every debug line ends up in the support log that users send out, so
// secrets (PINs, PUKs, keys, passwords) must reach a log only in redacted
// form. Two ways to get there:
//
//   tcDebug(lcPins) << "new pin" << kxlog::secret(pin);         // a value
//   QLOG_DEBUG() << "[QISRVD] payload" << kxlog::payloadForLog(reg, bytes);
//
// and at start-up, for registers whose payload is secret:
//
//   kxlog::markSecretRegister(pinRegister);
namespace kxlog {

// Knows only the length of the secret, never its content, so it cannot leak
// it however it is used or copied.
class Secret
{
public:
    explicit Secret(qsizetype bytes) : mBytes(bytes) {}

    qsizetype bytes() const { return mBytes; }
    // "<redacted:N bytes>"
    QString toString() const;

private:
    qsizetype mBytes;
};

// The size counted is that of the UTF-8 form for texts.
Secret secret(const QByteArray& value);
Secret secret(const QString& value);
Secret secret(const char* value);

QDebug operator<<(QDebug debug, const Secret& secret);

// A register stays secret for the rest of the process once marked.
void markSecretRegister(quint16 reg);
bool isSecretRegister(quint16 reg);

// The payload as lower-case hexadecimal digits, or the redaction marker when
// the register is secret. Transports log payloads through this one call.
QString payloadForLog(quint16 reg, const QByteArray& payload);

} // namespace kxlog
