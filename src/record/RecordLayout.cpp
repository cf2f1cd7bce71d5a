/*
 * Reads a definition text line by line into a layout value, without touching a record type.
 * parse() sorts the lines into comments, section name, data rows and field lines, and hands the
 * field lines to parseFieldLine(), which appends a definition and adds its width to the record
 * length. An Error thrown there discards the half-built layout.
 */
#include "record/RecordLayout.h"

#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/MessageFormat.h"
#include "platform/SysText.h"

#include <limits>

namespace quillon {

FieldDefinition RecordLayout::lineNoField()
{
    return {QStringLiteral("FromLineNo"), QStringLiteral("NUMBER"), kLineNoWidth, QStringLiteral("原始行數")};
}

void RecordLayout::parseFieldLine(const QString& line)
{
    const qsizetype c1 = line.indexOf(u',');
    if (c1 < 0) throw Error(formatMessage(u"找不到欄位名稱定義%s第1個逗點", {QStringLiteral("Field Name")}));
    const qsizetype c2 = line.indexOf(u',', c1 + 1);
    if (c2 < 0) throw Error(formatMessage(u"找不到欄位型態定義%s第2個逗點", {QStringLiteral("Field Data Type")}));
    const qsizetype c3 = line.indexOf(u',', c2 + 1);
    if (c3 < 0) throw Error(formatMessage(u"找不到欄位長度%s第3個逗點", {QStringLiteral("Field Data Length")}));

    FieldDefinition def;
    def.name = asciiUpper(sysTrimView(QStringView(line).left(c1)));
    def.typeWord = asciiUpper(sysTrimView(QStringView(line).mid(c1 + 1, c2 - c1 - 1)));
    const IntegerText len = readInteger(sysTrimView(QStringView(line).mid(c2 + 1, c3 - c2 - 1)), IntegerDigits::Decimal);
    const bool fits =
        len.whole && len.value >= std::numeric_limits<qint32>::min() && len.value <= std::numeric_limits<qint32>::max();
    // A length that is not whole or exceeds 32 bits becomes 0, so the next check rejects it.
    def.length = fits ? qint32(len.value) : 0;
    if (def.length <= 0) throw Error(formatMessage(u"欄位長度%d必需為大於0之整數", {QString::number(def.length)}));
    if (def.length > kMaxFieldWidth)
        throw Error(formatMessage(u"欄位長度%d超過上限%d", {QString::number(def.length), QString::number(kMaxFieldWidth)}));
    // The remark is all that follows the third comma, further commas and blanks included.
    def.remark = line.mid(c3 + 1);
    m_fields.append(def);
    m_recordLength += def.length;
}

RecordLayout RecordLayout::parse(const QStringList& lines)
{
    RecordLayout layout;
    bool dataPart = false;
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        // The first empty line ends the text, even among the data rows. A line of blanks does not:
        // it is skipped before the "*" line and kept as a row after it.
        if (line.isEmpty()) break;
        if (dataPart) {
            layout.m_dataRows.append({lineNo, line});
            continue;
        }
        const QChar first = line[0];
        if (first == u'#') continue;
        if (first == u'*') {
            dataPart = true;
            continue;
        }
        const QStringView trimmed = sysTrimView(line);
        if (trimmed.isEmpty()) continue;
        if (trimmed[0] == u'[') {
            // "[ORDERS]" has 8 characters, so mid(1, 6) gives ORDERS; a lone "[" gives an empty
            // name.
            layout.m_recordName = trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2).toString() : QString();
            continue;
        }
        layout.parseFieldLine(line);
    }
    return layout;
}

} // namespace quillon
