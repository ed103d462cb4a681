#pragma once

/* Message hooks of the blocking hex-protocol engine. Each formats its
 * printf-style message and writes "[KXDLIB] message" through the logging kit
 * at its level (information, warning, error) when the kit's level lets it
 * through. Safe to call from any thread: the kit serialises the lines. */

#ifdef __cplusplus
extern "C" {
#endif

void kxEchoInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kxEchoWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kxEchoError(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
