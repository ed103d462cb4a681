#pragma once

/* Log functions for procedural code, callable from C and C++.
 *
 * Each writes "[module] text" through the logging kit: logW as a warning,
 * logE as an error, logI at debug level (dropped at the kit's usual warning
 * level). The text is printf-formatted; module and %s arguments are UTF-8.
 * Never pass secrets (PINs, keys) through %s: see LogSecret.h. */

#ifdef __cplusplus
extern "C" {
#endif

void logW(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logE(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logI(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}
#endif
