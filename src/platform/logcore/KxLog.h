#pragma once

/* The logging core's printf-style bridges, callable from C and C++. Both
 * families write "[tag] text" through the logging kit and are safe to call
 * from any thread: the kit serialises the lines.
 *
 * Procedural code: logW as a warning, logE as an error, logI at debug level
 * (dropped at the kit's usual warning level). The tag is the module name;
 * module and %s arguments are UTF-8.
 *
 * Message hooks of the blocking hex-protocol engine: kxEchoInfo,
 * kxEchoWarning and kxEchoError write behind the fixed tag "KXDLIB" at their
 * level (information, warning, error).
 *
 * Never pass secrets (PINs, keys) through %s: see LogSecret.h. */

#ifdef __cplusplus
extern "C" {
#endif

void logW(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logE(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logI(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));

void kxEchoInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kxEchoWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kxEchoError(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
