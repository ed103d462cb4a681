#include "KxEcho.h"

#include "QsLog.h"

#include <QtCore/QString>

#include <cstdarg>

namespace {

// The level is tested before formatting: the engine echoes on every frame.
void echo(QsLogging::Level level, const char* format, va_list args)
{
    if (QsLogging::Logger::instance().loggingLevel() > level)
        return;
    const QString text = QString::vasprintf(format, args);
    QsLogging::Logger::Helper(level).stream().noquote().nospace()
        << QStringLiteral("[KXDLIB] ") << text;
}

} // namespace

extern "C" {

void kxEchoInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echo(QsLogging::InfoLevel, format, args);
    va_end(args);
}

void kxEchoWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echo(QsLogging::WarnLevel, format, args);
    va_end(args);
}

void kxEchoError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echo(QsLogging::ErrorLevel, format, args);
    va_end(args);
}

} // extern "C"
