#pragma once
// Splits one line of a filing into its '|'-separated fields, at every '|', exactly as the
// record engine reads the line: a double quote is an ordinary character. Fields are not
// trimmed.
#include "platform/Bytes.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace quillon {

class FieldSplitter {
public:
    // The views stay valid until the next split or until the line's text goes away.
    const std::vector<QStringView>& split(QStringView line);

private:
    std::vector<QStringView> m_fields;
};

// Calls onLine(number, line) for each line of text, numbered from 1; lines end at CR LF, LF
// or CR, and a break at the very end makes no extra empty line.
template <typename LineHandler>
void forEachLine(QStringView text, LineHandler&& onLine)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype pos = 0, number = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != u'\r' && data[end] != u'\n') ++end;
        onLine(++number, text.sliced(pos, end - pos));
        if (end < size && data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n') ++end;
        pos = end + 1;
    }
}

// forEachLine and split in one pass over UTF-8 text: calls onLine(number, fields) for each
// line with its fields as views of `utf8`, the lines and fields its decoded text gives (a
// break and a bar are never part of a longer character).
template <typename LineHandler>
void forEachLineFields(QByteArrayView utf8, LineHandler&& onLine)
{
    std::vector<QByteArrayView> fields;
    const qsizetype size = utf8.size();
    qsizetype pos = 0, number = 0;
    while (pos < size) {
        fields.clear();
        qsizetype end = splitLine(utf8, pos, fields);
        if (end == pos) fields.clear(); // an empty line has no fields
        onLine(++number, std::as_const(fields));
        if (end < size && utf8[end] == '\r' && end + 1 < size && utf8[end + 1] == '\n') ++end;
        pos = end + 1;
    }
}

} // namespace quillon
