#pragma once
// What the service library (libquillon-cli-serve.so) offers quillon-cli: the HTTP service,
// behind one entry so that the HTTP library and the TLS libraries it brings come in only for
// `quillon-cli serve`, never for the commands that verify. Both sides are built from this
// header; the version keeps a library of another build from being called.
#include "ServiceOptions.h"
#include "VerifyBackend.h"

#include <QString>

namespace quillon::serve {

class Service {
public:
    virtual ~Service() = default;
    // Binds the address; false, with the reason in *problem, when it cannot.
    virtual bool bind(QString* problem) = 0;
    // The port bound (the one asked for, or the one given for port 0).
    virtual int port() const = 0;
    // Answers requests until stop(); returns once the requests in flight are answered.
    virtual void run() = 0;
    // Refuses new connections and lets the requests in flight finish; safe from any thread.
    virtual void stop() = 0;
};

struct ServeEntry {
    int version;
    Service* (*makeService)(const ServiceOptions& options, VerifyBackend& backend);
};

inline constexpr int kServeEntryVersion = 1;
inline constexpr char kServeEntrySymbol[] = "quillon_cli_serve_entry";
inline constexpr char kServeLibraryName[] = "libquillon-cli-serve.so";

} // namespace quillon::serve

extern "C" {
using QuillonCliServeEntryFunction = const quillon::serve::ServeEntry* (*)();
}
