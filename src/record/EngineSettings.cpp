#include "record/EngineSettings.h"

namespace quillon {

namespace {
TTextMode g_textMode = tmUTF8;
TLineBreakMode g_lineBreakMode = lbCRLF;
bool g_delimitedPending = true;
bool g_delimited = false;
} // namespace

TTextMode TextMode() { return g_textMode; }
void SetTextMode(TTextMode mode) { g_textMode = mode; }

TLineBreakMode LineBreakMode() { return g_lineBreakMode; }
void SetLineBreakMode(TLineBreakMode mode) { g_lineBreakMode = mode; }

bool IsDelimitedLine(QByteArrayView line)
{
    // "|" is ASCII, so counting bytes of valid UTF-8 counts decoded characters.
    return line.count('|') > 2 && line.isValidUtf8();
}

void MarkDelimitedTestPending() { g_delimitedPending = true; }

bool DelimitedForLoad(QByteArrayView line)
{
    if (g_delimitedPending) {
        g_delimited = IsDelimitedLine(line);
        g_delimitedPending = false;
    }
    return g_delimited;
}

} // namespace quillon
