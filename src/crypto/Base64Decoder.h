#pragma once
// Base64Decoder: the one Base64 reading, over text that arrives in pieces (Base64::decode
// feeds it the whole text at once). Pieces joined in any way give the same bytes and the
// same failures (reported by finish(), as the whole text decides them).
// Groups of plain alphabet go 16 characters a step where the processor allows.
#include <QByteArrayView>
#include <QtGlobal>

namespace quillon {

class Base64Decoder {
public:
    // Room the output of feed() needs beyond the piece's size.
    static constexpr qsizetype kSlack = 16;

    // Decodes the next piece into out (room for text.size() + kSlack bytes) and returns the
    // number of bytes written. The last group's bytes are held back until it is known whether
    // "=" ends the text.
    qsizetype feed(QByteArrayView text, char* out);
    // The held-back bytes (at most 3) into out. Throws Error "Wrong decoded message length" or
    // "Wrong character in decoded message" when the whole text is not Base64; everything
    // written before then is void.
    qsizetype finish(char* out);

private:
    qsizetype emitGroup(const unsigned char* group, char* out);

    unsigned char m_group[4] = {};
    int m_groupLength = 0;
    unsigned char m_held[3] = {};
    bool m_hasHeld = false;
    bool m_leading = true;      // blanks before the text are skipped
    qsizetype m_blanks = 0;     // blanks since the last character: inside or trailing
    qsizetype m_length = 0;     // characters from the first to the last non-blank, CR LF left out
    unsigned char m_last[2] = {}; // the last two of them
    bool m_wrongCharacter = false;
};

} // namespace quillon
