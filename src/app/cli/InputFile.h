#pragma once
// The check every input path passes before anything reads it: a missing path, a folder, a
// FIFO or device, an unreadable file or one larger than the tool can hold is refused with
// one line naming it, before a VAN is asked and before a byte is read (a FIFO would block
// the reader, /dev/zero would grow without bound).
#include <QString>

#include <optional>

namespace quillon::cli {

// The largest input the tool reads: a filing is held in memory once while it is checked
// (about one and a half times its size at the peak), and its lines are numbered with 32 bits.
constexpr qint64 kLargestInput = qint64(2000) * 1024 * 1024;

// Why path cannot be read as an input file, as one line; nothing when it can. `largest` is
// the size above which it is refused.
std::optional<QString> inputFileProblem(const QString& path, qint64 largest = kLargestInput);

} // namespace quillon::cli
