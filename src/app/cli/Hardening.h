#pragma once
// A VAN, a PDF password or a decrypted filing is in memory while the tool runs: no core
// dump may carry it to disk, and no other process of the user may read it through ptrace.
namespace quillon::cli {

void forbidCoreDumps();

} // namespace quillon::cli
