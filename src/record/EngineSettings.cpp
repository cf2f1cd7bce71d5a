#include "record/EngineSettings.h"

#include <atomic>

namespace quillon {

namespace {
std::atomic<TTextMode> g_textMode{tmUTF8};
std::atomic<TLineBreakMode> g_lineBreakMode{lbCRLF};
} // namespace

TTextMode TextMode() { return g_textMode.load(std::memory_order_relaxed); }
void SetTextMode(TTextMode mode) { g_textMode.store(mode, std::memory_order_relaxed); }

TLineBreakMode LineBreakMode() { return g_lineBreakMode.load(std::memory_order_relaxed); }
void SetLineBreakMode(TLineBreakMode mode) { g_lineBreakMode.store(mode, std::memory_order_relaxed); }

bool IsDelimitedLine(QByteArrayView line)
{
    // "|" is ASCII, so counting bytes of valid UTF-8 counts decoded characters.
    return line.count('|') > 2 && line.isValidUtf8();
}

} // namespace quillon
