/*
 * Holds the engine's two process-wide modes and tests lines for bars. Relaxed order is enough
 * because each mode stands alone and announces no other data.
 */
#include "record/EngineSettings.h"

#include <atomic>

namespace quillon {

namespace {
std::atomic<EngineTextMode> g_textMode{EngineTextMode::Utf8};
std::atomic<LineBreak> g_lineBreakMode{LineBreak::CrLf};
} // namespace

EngineTextMode textMode()
{
    return g_textMode.load(std::memory_order_relaxed);
}
void setTextMode(EngineTextMode mode)
{
    g_textMode.store(mode, std::memory_order_relaxed);
}

LineBreak lineBreakMode()
{
    return g_lineBreakMode.load(std::memory_order_relaxed);
}
void setLineBreakMode(LineBreak mode)
{
    g_lineBreakMode.store(mode, std::memory_order_relaxed);
}

// "a|b|c" has two bars and fails; "a|b|c|" has three and passes.
bool isDelimitedLine(QByteArrayView line)
{
    // "|" is ASCII, so counting bytes of valid UTF-8 counts decoded characters.
    return line.count('|') > 2 && line.isValidUtf8();
}

} // namespace quillon
