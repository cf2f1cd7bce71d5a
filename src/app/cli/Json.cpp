#include "Json.h"

namespace quillon::cli {

QString jsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out.append(QLatin1Char('"'));
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype plain = 0; // start of the run that needs no escape
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\') continue;
        out.append(QStringView(data + plain, i - plain));
        plain = i + 1;
        switch (c) {
        case u'"': out.append(QLatin1String("\\\"")); break;
        case u'\\': out.append(QLatin1String("\\\\")); break;
        case u'\n': out.append(QLatin1String("\\n")); break;
        case u'\r': out.append(QLatin1String("\\r")); break;
        case u'\t': out.append(QLatin1String("\\t")); break;
        default: out.append(QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')));
        }
    }
    out.append(QStringView(data + plain, n - plain));
    out.append(QLatin1Char('"'));
    return out;
}

} // namespace quillon::cli
