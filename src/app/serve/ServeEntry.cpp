// The one symbol the service library shows quillon-cli.
#include "HttpService.h"

namespace {

quillon::serve::Service* makeService(const quillon::serve::ServiceOptions& options, quillon::serve::VerifyBackend& backend)
{
    // The caller owns the result and can delete it through Service, whose destructor is virtual.
    return new quillon::serve::HttpService(options, backend);
}

const quillon::serve::ServeEntry kEntry{quillon::serve::kServeEntryVersion, makeService};

} // namespace

// C linkage keeps the name unmangled, matching kServeEntrySymbol's text.
extern "C" __attribute__((visibility("default"))) const quillon::serve::ServeEntry* quillon_cli_serve_entry()
{
    return &kEntry;
}
