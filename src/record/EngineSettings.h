#pragma once
// Process-wide settings of the record engine, shared by every record type and structured
// file, and the once-per-load delimited-line test.
#include <QByteArrayView>

namespace quillon {

// How stored records are encoded: UTF-8 text cut by characters, or text in the system's
// ANSI code page cut by bytes. The filing files always use tmUTF8.
enum TTextMode { tmUTF8, tmANSI };

// What ends a line of a structured file. lbCRLF (the default) ends a line at CR LF, at a
// lone LF and at a lone CR; lbLF only at LF (a CR before it stays in the line).
enum TLineBreakMode { lbCRLF, lbLF };

TTextMode TextMode();
void SetTextMode(TTextMode mode);

TLineBreakMode LineBreakMode();
void SetLineBreakMode(TLineBreakMode mode);

// A line is delimited when it is valid UTF-8 and holds more than two "|".
bool IsDelimitedLine(QByteArrayView line);

// The delimited test is made once per load: the first record stored after this call, by
// whichever record type, decides it and later stores reuse the answer. Pending at start-up;
// TStructFile::Execute and each layout loading with data rows mark it pending again.
void MarkDelimitedTestPending();

// The answer for the current load; decides it with `line` when it is still pending.
bool DelimitedForLoad(QByteArrayView line);

} // namespace quillon
