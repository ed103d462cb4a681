/*
 * Turns raw line traffic into text that can be logged. forLog() redacts tunnel traffic whole;
 * otherwise it looks for a register frame, decodes the register number and asks the register marks
 * whether the data may be shown. Those marks are shared state, so markSecretRegisters() has to run
 * before the first line is logged.
 */
#include "transport/KxDirectLog.h"

#include "platform/logcore/LogSecret.h"
#include "platform/qslog/QsLog.h"
#include "transport/KxRegisterIds.h"

Q_LOGGING_CATEGORY(lcKxSerial, "kx.transport.serial")

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int hexByte(const QByteArray& line, qsizetype at)
{
    // Two characters are needed; a line cut short gives -1, like a character that is no hex digit.
    if (at + 1 >= line.size())
        return -1;
    const int high = hexDigit(line.at(at));
    const int low = hexDigit(line.at(at + 1));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

QString printable(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\r')
            text += QLatin1String("\\r");
        else if (c == '\n')
            text += QLatin1String("\\n");
        else if (c == '\t')
            text += QLatin1String("\\t");
        else if (uchar(c) < 0x20 || uchar(c) >= 0x7F)
            text += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

} // namespace

bool KxDirectLog::debugEnabled()
{
    // Lower levels are more verbose, so trace counts as well.
    return QsLogging::Logger::instance().loggingLevel() <= QsLogging::DebugLevel;
}

void KxDirectLog::markSecretRegisters()
{
    // Marked once, before any traffic.
    kxlog::markSecretRegister(KxReg::Tunnel);
}

QString KxDirectLog::forLog(const QByteArray& line, bool tunnel)
{
    if (tunnel)
        return kxlog::secret(line).toString();

    // A register frame: ":" command, register low and high byte, flags, data.
    const qsizetype start = line.indexOf(':');
    if (start < 0 || start + 1 >= line.size())
        return printable(line);
    const char command = line.at(start + 1);
    if (command != '7' && command != '8' && command != 'A' && command != 'a')
        return printable(line);
    const int low = hexByte(line, start + 2);
    const int high = hexByte(line, start + 4);
    if (low < 0 || high < 0)
        return printable(line);
    const quint16 reg = quint16(high << 8 | low);
    if (!kxlog::isSecretRegister(reg))
        return printable(line);
    // In ":7F0ED0071" the digits F0 and ED give register 0xEDF0, 00 is the flags, and the data
    // starts at offset 8. Everything from there to the end of the line is handed over for
    // redaction.
    const qsizetype dataStart = start + 8;
    const QByteArray data = line.mid(dataStart);
    return printable(line.left(dataStart)) + kxlog::payloadForLog(reg, data);
}
