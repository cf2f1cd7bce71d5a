/*
 * Rewrites control characters as visible \xNN escapes: ESC (27) becomes \x1B.
 */
#include "Usage.h"

namespace quillon::cli {

QString visible(const QString& text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x80 to 0x9F counts too, since some terminals obey these as they do ESC.
        const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
        if (!control || (keepLineBreaks && (u == '\n' || u == '\t'))) out.append(c);
        else out.append(QStringLiteral("\\x") + QStringLiteral("%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

} // namespace quillon::cli
