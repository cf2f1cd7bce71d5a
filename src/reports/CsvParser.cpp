/*
 * Turns delimited text into rows of trimmed values kept in memory. loadFromFile() decodes the
 * whole file and hands it to loadFromText(), which cuts each line with splitLine(); either load
 * replaces the earlier rows. Quotes are stripped only by a separate call after loading.
 */
#include "reports/CsvParser.h"

#include "formatdef/TextHelpers.h"
#include "platform/SysText.h"

#include <QFile>
#include <QStringDecoder>

namespace quillon {

QStringList CsvParser::splitLine(QStringView line, QChar aSepChar)
{
    QStringList row;
    QStringView rest = line;
    // A blank remainder ends the row, so "a,,b, " gives "a", an empty value and "b", while "a,b,,"
    // still keeps one empty value after "b".
    while (!sysTrimView(rest).isEmpty()) {
        const qsizetype sep = rest.indexOf(aSepChar);
        if (sep < 0) {
            row.append(sysTrim(rest));
            break;
        }
        row.append(sysTrim(rest.left(sep)));
        rest = rest.mid(sep + 1);
    }
    return row;
}

void CsvParser::loadFromText(const QString& text, QChar aSepChar)
{
    m_rows.clear();
    for (QStringView line : splitTextLines(text)) {
        // Blank lines add no row, so a row index can be lower than the line's position in the
        // text.
        if (sysTrimView(line).isEmpty()) continue;
        m_rows.append(splitLine(line, aSepChar));
    }
}

void CsvParser::loadFromFile(const QString& fileName, std::optional<QStringConverter::Encoding> encoding, QChar aSepChar)
{
    m_rows.clear();
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // The decoder drops a byte-order mark of its own encoding; bad bytes become U+FFFD.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    loadFromText(text, aSepChar);
}

const QStringList* CsvParser::getRow(int rowIndex) const
{
    if (rowIndex < 0 || rowIndex >= m_rows.size()) return nullptr;
    // The pointer leads into m_rows and must not be kept across another load.
    return &m_rows[rowIndex];
}

int CsvParser::getColCount(int rowIndex) const
{
    const QStringList* row = getRow(rowIndex);
    return row ? int(row->size()) : -1;
}

void CsvParser::removeAllDoubleQuote()
{
    for (QStringList& row : m_rows) {
        for (QString& value : row) {
            // Text outside the pair is lost too: x"ab"y has quotes at 1 and 4 and becomes ab.
            if (value.count(QLatin1Char('"')) != 2) continue;
            const qsizetype first = value.indexOf(QLatin1Char('"'));
            const qsizetype second = value.indexOf(QLatin1Char('"'), first + 1);
            value = value.mid(first + 1, second - first - 1);
        }
    }
}

} // namespace quillon
