#include "kxbus_common/KxBusLog.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

unsigned char logLevel = 1;
KxLogSink kxLogSink = nullptr;

void kxStrInit(KxStr& str, std::size_t capacity, std::size_t step)
{
    str = KxStr{};
    str.data = static_cast<char*>(std::malloc(capacity));
    if (!str.data) {
        str.invalid = true;
        return;
    }
    str.data[0] = '\0';
    str.capacity = capacity;
    str.step = step;
}

void kxStrFree(KxStr& str)
{
    std::free(str.data);
    str.data = nullptr;
    str.capacity = 0;
    str.length = 0;
}

namespace {

void invalidate(KxStr& str)
{
    kxStrFree(str);
    str.invalid = true;
}

} // namespace

void kxStrFit(KxStr& str, std::size_t n)
{
    if (str.invalid)
        return;
    // Unsigned: a full text (capacity == length + 1) has no room left.
    if (str.capacity >= str.length + 1 && str.capacity - str.length - 1 >= n)
        return;
    if (str.step == 0) {
        invalidate(str);
        return;
    }
    const std::size_t needed = str.length + n + 1 - str.capacity;
    const std::size_t capacity = str.capacity + str.step * (needed / str.step + 1);
    char* grown = static_cast<char*>(std::realloc(str.data, capacity));
    if (!grown) {
        invalidate(str);
        return;
    }
    str.data = grown;
    str.capacity = capacity;
}

void kxStrAddFormatV(KxStr& str, const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (str.invalid || n < 0)
        return;
    kxStrFit(str, std::size_t(n));
    if (str.invalid)
        return;
    std::vsnprintf(str.data + str.length, std::size_t(n) + 1, format, args);
    str.length += std::size_t(n);
}

void kxStrAddFormat(KxStr& str, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    kxStrAddFormatV(str, format, args);
    va_end(args);
}

void kxStrNewFormat(KxStr& str, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    str = KxStr{};
    str.data = n < 0 ? nullptr : static_cast<char*>(std::malloc(std::size_t(n) + 1));
    if (!str.data) {
        str.invalid = true;
        va_end(args);
        return;
    }
    str.capacity = std::size_t(n) + 1;
    str.step = 100;
    std::vsnprintf(str.data, str.capacity, format, args);
    str.length = std::size_t(n);
    va_end(args);
}

void logit(const char* module, KxLogKind kind, const char* format, va_list args)
{
    static const char* const words[] = {"ERR", "WRN", "INF"};
    KxStr line;
    kxStrInit(line, 1024, 1024);
    timeval now{};
    gettimeofday(&now, nullptr);
    const long long micros =
        (static_cast<long long>(now.tv_sec) * 1000000 + now.tv_usec) % 1000000000;
    kxStrAddFormat(line, "%03d.%03d ", int(micros / 1000000), int((micros / 1000) % 1000));
    kxStrAddFormat(line, "%s.%s: ", words[kind], module ? module : "");
    kxStrAddFormatV(line, format, args);
    kxStrFit(line, 1);
    const char* text = "invalid str.";
    std::size_t length = std::strlen(text);
    if (!line.invalid) {
        line.data[line.length++] = '\n';
        line.data[line.length] = '\0';
        text = line.data;
        length = line.length;
    }
    if (kxLogSink) {
        kxLogSink(text, length);
    } else {
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
    kxStrFree(line);
}

#define KX_LOG_AT(kind, minimum)                                                                   \
    if (logLevel < (minimum))                                                                      \
        return;                                                                                    \
    va_list args;                                                                                  \
    va_start(args, format);                                                                        \
    logit(module, kind, format, args);                                                             \
    va_end(args)

void logE(const char* module, const char* format, ...)
{
    KX_LOG_AT(KxLogError, 1);
}

void logW(const char* module, const char* format, ...)
{
    KX_LOG_AT(KxLogWarning, 2);
}

void logI(const char* module, const char* format, ...)
{
    KX_LOG_AT(KxLogInfo, 3);
}
