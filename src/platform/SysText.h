#pragma once
// The system's own trim: it removes characters up to U+0020 only. QString::trimmed()
// also removes U+3000 and other Unicode blanks, which the filing format keeps.
#include <QString>
#include <QStringView>

namespace quillon {

// The line break of every text the system writes.
inline constexpr QLatin1String kCrLf("\r\n");

inline bool isSysBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

inline QStringView sysTrimView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isSysBlank(s[b])) ++b;
    while (e > b && isSysBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}
inline QString sysTrim(QStringView s)
{
    return sysTrimView(s).toString();
}
inline QString sysTrimLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && isSysBlank(s[b])) ++b;
    return s.mid(b).toString();
}
inline QString sysTrimRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && isSysBlank(s[e - 1])) --e;
    return s.left(e).toString();
}

// Upper-cases ASCII letters only (names in definition texts; no locale, no other script).
inline QString asciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    }
    return out;
}

// A text that names part of a file (the BAN of an error list): slashes become "_", so it
// cannot lead out of its folder.
inline QString fileNamePart(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

} // namespace quillon
