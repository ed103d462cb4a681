#pragma once

#include <cstdarg>
#include <cstddef>

// The bus libraries' own text buffer and line logger. Each library carries a
// copy with its own level, compiled with hidden visibility, so these names
// never meet the program's logging bridges of the same names.

struct KxStr
{
    char* data = nullptr;
    std::size_t capacity = 0;
    // 0: the text cannot grow.
    std::size_t step = 0;
    std::size_t length = 0;
    // An allocation failed: the content is gone and later operations do
    // nothing.
    bool invalid = false;
};

// A text with `capacity` bytes allocated and growth by `step`.
void kxStrInit(KxStr& str, std::size_t capacity, std::size_t step);
void kxStrFree(KxStr& str);
void kxStrFit(KxStr& str, std::size_t n);
void kxStrAddFormatV(KxStr& str, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
void kxStrAddFormat(KxStr& str, const char* format, ...) __attribute__((format(printf, 2, 3)));
void kxStrNewFormat(KxStr& str, const char* format, ...) __attribute__((format(printf, 2, 3)));

// 0 silent, 1 errors, 2 also warnings, 3 and above also information.
extern unsigned char logLevel;

enum KxLogKind { KxLogError, KxLogWarning, KxLogInfo };

void logit(const char* module, KxLogKind kind, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
void logE(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logW(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logI(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where finished lines go: standard output unless a test captures them.
using KxLogSink = void (*)(const char* line, std::size_t length);
extern KxLogSink kxLogSink;
