#pragma once
// The CRC-32 of zlib over large buffers: carry-less multiplication folds 64 bytes a step
// where the processor has it (three times zlib's table pace), zlib's own code elsewhere and
// for the last few bytes. Internal to the crypto layer; callers use crc32Of.
#include <QtGlobal>

namespace quillon::detail {

// The running CRC (as zlib's crc32 takes and returns it) continued over n bytes at p.
quint32 crc32Update(quint32 crc, const unsigned char* p, qsizetype n);
// The same through zlib alone: the reference the folding is checked against.
quint32 crc32UpdateTable(quint32 crc, const unsigned char* p, qsizetype n);

} // namespace quillon::detail
