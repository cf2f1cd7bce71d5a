#include "environment/MessageCsv.h"

#include "platform/SysText.h"

namespace quillon {

QList<QStringList> parseMessageCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStart = true; // at the start of the text, after a comma or after a row end
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            fieldStart = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A lone LF ends the row too, but only CR (with its LF) lets a quote open after it.
            const bool cr = c == QLatin1Char('\r');
            if (cr && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            fieldStart = cr;
        } else if (c == QLatin1Char('"')) {
            if (fieldStart) {
                field.clear();
                quoted = true;
            }
            fieldStart = false;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (!sysTrimView(field).isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace quillon
