#pragma once

/* String routines for the bus-interface code, exported under plain names
 * (C linkage). The destination must have room for the result: the second
 * argument is the outside callers' own and is not read. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Appends source to the zero-terminated destination; returns its new length. */
size_t kx_strcat(char* destination, size_t unused, const char* source);
/* Copies source over destination; returns its new length. */
size_t kx_strcpy(char* destination, size_t unused, const char* source);

#ifdef __cplusplus
}
#endif
