#pragma once
// What the library shows to its callers: everything else in it stays hidden.
#if defined(QUILLON_STATIC)
#define QUILLON_EXPORT
#elif defined(_WIN32)
#if defined(QUILLON_BUILDING_LIBRARY)
#define QUILLON_EXPORT __declspec(dllexport)
#else
#define QUILLON_EXPORT __declspec(dllimport)
#endif
#else
#define QUILLON_EXPORT __attribute__((visibility("default")))
#endif
