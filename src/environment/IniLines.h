#pragma once
// An INI file that other programs of the suite share, edited line by line: setting a key
// rewrites that key's line only, and every other byte (comments, other sections, their
// order, code page text, line breaks) stays as it was. Names and values are bytes in the
// file's own code page; the caller converts them.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace quillon {

class IniLines {
public:
    explicit IniLines(const QByteArray& bytes = {});

    // The value of the first `key` in the first section `section` (names compare
    // case-insensitively, blanks around them ignored), without the blanks around it and
    // without one pair of enclosing double quotes; nullopt when there is no such key.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    // Makes `key` of `section` read `value`: the value part of the key's line is replaced,
    // or the line is added after the section's last line that is not blank, or the section
    // is added at the end. False, and nothing changed, when the key already reads `value`.
    // A value holding a line break or NUL would become lines of its own: that is a caller's
    // error (std::invalid_argument).
    bool setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QByteArray bytes() const;

    // True when `value` can be set: no CR, LF or NUL in it.
    static bool isWritable(QByteArrayView value);

private:
    struct Line {
        QByteArray text; // without its break
        QByteArray end;  // "\r\n", "\n", "\r", or empty on a last line without a break
    };
    struct Found {
        qsizetype sectionLine = -1; // the header, -1 when the section is missing
        qsizetype lastLine = -1;    // the section's last line that is not blank
        qsizetype keyLine = -1;     // the key's line, -1 when the key is missing
    };

    Found find(QByteArrayView section, QByteArrayView key) const;
    QByteArray lineBreak() const;
    void insertLine(qsizetype at, const QByteArray& text);

    QList<Line> m_lines;
};

} // namespace quillon
