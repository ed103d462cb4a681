// Arbitrary bytes as the %s argument of the procedural log functions, as a
// kit message and as a register payload: the text must arrive unchanged (no
// format characters interpreted on the way) and a secret payload must never
// show up in any form.
#include "app/log/LogHandler.h"
#include "platform/logcore/KxLog.h"
#include "platform/logcore/LogSecret.h"
#include "platform/qslog/QsLog.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <cstdint>
#include <cstdlib>

namespace {

QString gLastPassed;
bool gPassed = false;
// Every line the terminal was given: a line is kept from it only when it
// repeats what its place said last, so a line that did not arrive must be one
// that arrived before.
QSet<QString> gEverPassed;

void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLastPassed = message;
    gPassed = true;
    gEverPassed.insert(message);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void expectNext()
{
    gPassed = false;
}

void checkArrived(const QString& expected)
{
    check(gPassed ? gLastPassed == expected : gEverPassed.contains(expected));
}

constexpr quint16 kSecretRegister = 0x0042;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(&recordingHandler);
    LogHandler::instance();
    kxlog::markSecretRegister(kSecretRegister);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // %s stops at the first NUL, like any C string.
    const QByteArray cString(bytes.constData());
    expectNext();
    logW("fz", "%s", cString.constData());
    checkArrived(QStringLiteral("[fz] ") + QString::fromUtf8(cString));

    const QString text = QString::fromUtf8(bytes);
    expectNext();
    QLOG_ERROR().noquote().nospace() << text;
    // The bridge hands the text on as a C string too.
    checkArrived(QString::fromUtf8(text.toUtf8().constData()));

    check(kxlog::payloadForLog(kSecretRegister, bytes) ==
          QStringLiteral("<redacted:%1 bytes>").arg(size));
    check(kxlog::payloadForLog(kSecretRegister + 1, bytes) == QString::fromLatin1(bytes.toHex()));
    return 0;
}
