#include "platform/AnsiCodec.h"

#include <windows.h>

namespace quillon {
namespace {

constexpr UINT kCodePage = 950;

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// The whole text at once; false when a character has no place in the code page.
bool encodeWhole(const wchar_t* units, int count, QByteArray& out)
{
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, "?", &usedDefault);
    if (size <= 0 || usedDefault) return false;
    out.resize(size);
    return WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, count, out.data(), size, "?", &usedDefault) == size
           && !usedDefault;
}

// One Big5 character of one or two bytes, strictly: false for a byte sequence the code page
// does not define.
bool decodeOne(const char* bytes, int count, char16_t& unit)
{
    wchar_t w[2];
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, count, w, 2) != 1) return false;
    unit = char16_t(w[0]);
    return true;
}

} // namespace

QByteArray toAnsi(const QString& text)
{
    QByteArray out;
    if (text.isEmpty()) return out;
    // Best-fit mappings stay off (no "e" for "é"): what the code page lacks becomes "?".
    if (encodeWhole(wide(text), int(text.size()), out)) return out;
    out.clear();
    out.reserve(text.size() * 2);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        // One code point at a time, so that an unmappable one (a pair included) is one "?".
        const int len = (QChar::isHighSurrogate(units[i]) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) ? 2 : 1;
        QByteArray piece;
        if (encodeWhole(reinterpret_cast<const wchar_t*>(units + i), len, piece)) out.append(piece);
        else out.append('?');
        i += len;
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QString();
    const int n = int(bytes.size());
    QString out(n, Qt::Uninitialized);
    const int whole = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.constData(), n,
                                          reinterpret_cast<wchar_t*>(out.data()), n);
    if (whole > 0) {
        out.resize(whole);
        return out;
    }
    // An invalid or cut sequence somewhere: walk it, one replacement character for the first
    // byte of each bad sequence, and go on after it.
    out.resize(0);
    const char* p = bytes.constData();
    for (int i = 0; i < n;) {
        char16_t unit;
        if (uchar(p[i]) < 0x80) {
            out.append(QChar(uchar(p[i])));
            ++i;
        } else if (i + 1 < n && IsDBCSLeadByteEx(kCodePage, BYTE(p[i])) && decodeOne(p + i, 2, unit)) {
            out.append(QChar(unit));
            i += 2;
        } else if (decodeOne(p + i, 1, unit)) {
            out.append(QChar(unit));
            ++i;
        } else {
            out.append(QChar(0xFFFD));
            ++i;
        }
    }
    return out;
}

bool fromAnsiStrict(const QByteArray& bytes, QString& text)
{
    text.clear();
    if (bytes.isEmpty()) return true;
    const int n = int(bytes.size());
    text.resize(n);
    const int got = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.constData(), n, reinterpret_cast<wchar_t*>(text.data()), n);
    text.resize(got > 0 ? got : 0);
    return got > 0;
}

} // namespace quillon
