#include "platform/logcore/KxLog.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

// Switches the calling thread to the C locale while it lives: the log's
// numbers have a point, whatever locale the program took from the
// environment, as the file's readers and the other lines expect.
class CNumbers
{
public:
    CNumbers() : mPrevious(uselocale(cLocale())) {}
    ~CNumbers() { uselocale(mPrevious); }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    const locale_t mPrevious;
};

QString formatText(const char* format, va_list args)
{
    // Most lines fit the first buffer; longer ones are formatted a second time
    // into one of the exact size, so nothing is ever cut off.
    const CNumbers numbers;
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

bool suppressed(QsLogging::Level level)
{
    return QsLogging::Logger::instance().loggingLevel() > level;
}

void writeLine(QsLogging::Level level, const char* tag, const QString& text)
{
    const QString line = QLatin1Char('[') + QString::fromUtf8(tag) + QStringLiteral("] ") + text;
    QsLogging::Logger::Helper(level).stream().noquote().nospace() << line;
}

// The procedural functions format before they look at the level, so a
// suppressed line has already paid for its formatting: keep the arguments of
// logI on hot paths cheap.
void logLine(QsLogging::Level level, const char* module, const char* format, va_list args)
{
    const QString text = formatText(format, args);
    if (!suppressed(level))
        writeLine(level, module, text);
}

// The engine echoes on every frame: the level is tested before formatting.
void echoLine(QsLogging::Level level, const char* format, va_list args)
{
    if (!suppressed(level))
        writeLine(level, "KXDLIB", QString::vasprintf(format, args));
}

} // namespace

extern "C" {

void logW(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(QsLogging::WarnLevel, module, format, args);
    va_end(args);
}

void logE(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(QsLogging::ErrorLevel, module, format, args);
    va_end(args);
}

void logI(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(QsLogging::DebugLevel, module, format, args);
    va_end(args);
}

void kxEchoInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echoLine(QsLogging::InfoLevel, format, args);
    va_end(args);
}

void kxEchoWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echoLine(QsLogging::WarnLevel, format, args);
    va_end(args);
}

void kxEchoError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    echoLine(QsLogging::ErrorLevel, format, args);
    va_end(args);
}

} // extern "C"
