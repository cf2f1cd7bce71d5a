/* The C interface of the Quillon library, for programs in C and for any language's foreign-
 * function interface. Every function is safe to call from many threads at once. */
#ifndef QUILLON_QUILLON_H
#define QUILLON_QUILLON_H

#include "quillon/Export.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version, "115.0.115.415". */
QUILLON_EXPORT const char* quillon_version(void);

/* Verifies the filing at path (van may be NULL: a sealed filing then gives the outcome
 * "cancelled"). Returns the exit status of quillon-cli verify for that file: 0 clean,
 * 1 findings, 3 failed. *json_out gets the JSON object of quillon-cli verify --json for it,
 * NUL-terminated UTF-8, also on failure; free it with quillon_free. */
QUILLON_EXPORT int quillon_verify_file(const char* path, const char* van, char** json_out);

/* The same for a filing in memory: size bytes at data, under file_name (the BAN is taken
 * from it). */
QUILLON_EXPORT int quillon_verify_bytes(const char* data, size_t size, const char* file_name, const char* van, char** json_out);

/* Frees what the library handed out. NULL is allowed. */
QUILLON_EXPORT void quillon_free(void* p);

#ifdef __cplusplus
}
#endif

#endif
