/*
 * Walks the format once, copying plain characters and parsing each placeholder into a Spec that
 * render turns into padded text. A running position picks the argument, and an explicit index
 * moves it. The parts are read in a fixed order: index, minus, width, precision, type letter.
 */
#include "platform/MessageFormat.h"

namespace quillon {
namespace {

struct Spec {
    int index = -1;
    bool left = false;
    int width = 0;
    // -1 means no precision was written, which %s and %f tell apart from 0.
    int precision = -1;
    QChar type;
};

// Reads a run of digits at `i` (bounded, so no overflow).
int readNumber(QStringView f, qsizetype& i)
{
    int n = 0;
    while (i < f.size() && f[i].isDigit() && f[i].unicode() < 128) {
        // Digits past the bound are still consumed but dropped, so 1234567 reads as 123456 and
        // parsing goes on after the run.
        if (n < 100000) n = n * 10 + (f[i].unicode() - '0');
        ++i;
    }
    return n;
}

QString render(const Spec& s, const QVariant& arg)
{
    QString out;
    switch (s.type.toLower().unicode()) {
    case 's':
        out = arg.toString();
        if (s.precision >= 0) out = out.left(s.precision);
        break;
    case 'd':
        out = QString::number(arg.toLongLong());
        if (s.precision > 0) {
            const bool neg = out.startsWith(QLatin1Char('-'));
            QString digits = neg ? out.mid(1) : out;
            // The sign is set aside so that the zeros go between it and the digits: -5 with
            // precision 3 gives -005.
            out = (neg ? QStringLiteral("-") : QString()) + digits.rightJustified(s.precision, QLatin1Char('0'));
        }
        break;
    case 'u':
        out = QString::number(arg.toULongLong());
        if (s.precision > 0) out = out.rightJustified(s.precision, QLatin1Char('0'));
        break;
    case 'x':
        out = QString::number(arg.toULongLong(), 16);
        if (s.type == QLatin1Char('X')) out = out.toUpper();
        if (s.precision > 0) out = out.rightJustified(s.precision, QLatin1Char('0'));
        break;
    case 'f': out = QString::number(arg.toDouble(), 'f', s.precision < 0 ? 2 : qMin(s.precision, 30)); break;
    default: break;
    }
    if (out.size() < s.width)
        out = s.left ? out.leftJustified(s.width, QLatin1Char(' ')) : out.rightJustified(s.width, QLatin1Char(' '));
    return out;
}

} // namespace

QString formatMessage(QStringView format, const QVariantList& args)
{
    QString out;
    out.reserve(format.size());
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i];
            continue;
        }
        const qsizetype start = i++;
        if (i < format.size() && format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        Spec s;
        qsizetype j = i;
        const int n = readNumber(format, j);
        // Digits are an index only when a colon follows; otherwise i has not moved and they are
        // read again as the width, as in %5d.
        if (j > i && j < format.size() && format[j] == QLatin1Char(':')) {
            s.index = n;
            i = j + 1;
        }
        if (i < format.size() && format[i] == QLatin1Char('-')) {
            s.left = true;
            ++i;
        }
        s.width = readNumber(format, i);
        if (i < format.size() && format[i] == QLatin1Char('.')) {
            ++i;
            s.precision = readNumber(format, i);
        }
        // Text such as %5q is copied whole and uses up no argument.
        if (i >= format.size() || !QStringLiteral("sduxXfSDUF").contains(format[i])) {
            // Not a placeholder: keep the text as written.
            out += format.mid(start, (i < format.size() ? i + 1 : i) - start);
            continue;
        }
        s.type = format[i];
        // Indexes count from 0 and later placeholders go on from there: %1:s %s takes the second
        // argument, then the third.
        if (s.index >= 0) next = s.index;
        const QVariant arg = next < args.size() ? args[next] : QVariant();
        ++next;
        out += render(s, arg);
    }
    return out;
}

} // namespace quillon
