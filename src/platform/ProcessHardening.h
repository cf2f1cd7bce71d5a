#pragma once
// A VAN, a PDF password or a decrypted filing is in memory while the tool runs: a crash
// must not carry it to the disk in a dump, nor another process of the user read it.
namespace quillon {

// No core dump, and on Linux no other process of the user may read this one's memory; on
// Windows no crash dialog that keeps the process and offers to send its report.
void forbidCoreDumps();

} // namespace quillon
