#include "KxLog.h"

#include "QsLog.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdarg>
#include <cstdio>

namespace {

QString formatText(const char* format, va_list args)
{
    // Most lines fit the first buffer; longer ones are formatted a second time
    // into one of the exact size, so nothing is ever cut off.
    char small[512];
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    QString text;
    if (length < 0) {
        text = QStringLiteral("<invalid log format>");
    } else if (size_t(length) < sizeof small) {
        text = QString::fromUtf8(small, length);
    } else {
        QByteArray large(length, Qt::Uninitialized);
        std::vsnprintf(large.data(), size_t(length) + 1, format, again);
        text = QString::fromUtf8(large);
    }
    va_end(again);
    return text;
}

void writeLine(QsLogging::Level level, const char* module, const QString& text)
{
    // A suppressed line has already paid for its formatting: keep the
    // arguments of logI on hot paths cheap.
    if (QsLogging::Logger::instance().loggingLevel() > level)
        return;
    const QString line = QLatin1Char('[') + QString::fromUtf8(module) + QStringLiteral("] ") + text;
    QsLogging::Logger::Helper(level).stream().noquote().nospace() << line;
}

} // namespace

extern "C" {

void logW(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = formatText(format, args);
    va_end(args);
    writeLine(QsLogging::WarnLevel, module, text);
}

void logE(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = formatText(format, args);
    va_end(args);
    writeLine(QsLogging::ErrorLevel, module, text);
}

void logI(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = formatText(format, args);
    va_end(args);
    writeLine(QsLogging::DebugLevel, module, text);
}

} // extern "C"
