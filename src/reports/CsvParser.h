#pragma once
// The delimited-text reader behind FixedTable::LoadFromNewCSV. Deliberately simple: a
// row is the line cut at every separator, each value trimmed; empty values at the end of a
// line are dropped and double quotes get no special meaning.
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <optional>

namespace quillon {

class CsvParser {
public:
    // Replaces the rows by those of `fileName`, read in `encoding` (UTF-8 when none).
    // A missing or unreadable file leaves no rows; that is not an error.
    void loadFromFile(const QString& fileName, std::optional<QStringConverter::Encoding> encoding = std::nullopt,
                      QChar aSepChar = QLatin1Char(','));
    // The same rules applied to text already in memory.
    void loadFromText(const QString& text, QChar aSepChar = QLatin1Char(','));

    int rowCount() const { return int(m_rows.size()); }
    // The values of one row; none when the index is out of range.
    const QStringList* getRow(int rowIndex) const;
    // The number of values of one row; -1 when the index is out of range.
    int getColCount(int rowIndex) const;

    // A value holding exactly two double quotes becomes the text between them.
    void removeAllDoubleQuote();

    // One line cut into its values.
    static QStringList splitLine(QStringView line, QChar aSepChar);

private:
    QList<QStringList> m_rows;
};

} // namespace quillon
