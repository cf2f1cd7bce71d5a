#pragma once
// Settings of the record engine and the once-per-load delimited-line test.
#include <QByteArrayView>

namespace quillon {

// How stored records are encoded: UTF-8 text cut by characters, or text in the system's
// ANSI code page cut by bytes. The filing files always use tmUTF8.
enum class EngineTextMode { Utf8, Ansi };

// What ends a line of a structured file. lbCRLF (the default) ends a line at CR LF, at a
// lone LF and at a lone CR; lbLF only at LF (a CR before it stays in the line).
enum class LineBreak { CrLf, Lf };

// Process-wide and shared by every record type and structured file. The program never
// changes them; they are atomic so that loads on other threads may read them meanwhile.
EngineTextMode textMode();
void setTextMode(EngineTextMode mode);

LineBreak lineBreakMode();
void setLineBreakMode(LineBreak mode);

// A line is delimited when it is valid UTF-8 and holds more than two "|".
bool isDelimitedLine(QByteArrayView line);

// The delimited test of one load: the first record stored after markPending(), by whichever
// record type takes part in the load, decides it and later stores reuse the answer. A
// structured file keeps one for the lines it offers (Execute marks it pending); a record
// type keeps one for the rows of its definition text and the lines stored into it directly.
// Each belongs to its owner, so loads on different threads never share one.
class DelimitedTest {
public:
    void markPending() { m_pending = true; }
    bool pending() const { return m_pending; }
    // The answer for the load; decides it with `line` when it is still pending.
    // Decided already, as a whole file's test is decided by its first line.
    void decideAs(bool delimited)
    {
        m_delimited = delimited;
        m_pending = false;
    }
    bool decide(QByteArrayView line)
    {
        if (m_pending) {
            m_delimited = isDelimitedLine(line);
            m_pending = false;
        }
        return m_delimited;
    }

private:
    bool m_pending = true; // pending at start-up
    bool m_delimited = false;
};

} // namespace quillon
