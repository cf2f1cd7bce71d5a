#include "verify/ScheduleRules.h"

#include "formatdef/IdHelpers.h"
#include "platform/Bytes.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"
#include "record/RecordCursor.h"
#include "record/RecordType.h"
#include "verify/ErrorCatalog.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <vector>

namespace quillon {

namespace {

const QString kIndent(13, QLatin1Char(' '));
const QString kLineA = QStringLiteral("           第 ");
const QString kLineB = QStringLiteral("　　　　　　　第 ");
const QString kLineC = QStringLiteral("          　　　　　　　第 ");
const QString kAfterA = QStringLiteral("  行  ");
const QString kAfterB = QStringLiteral(" 行  ");
const QString kWideChars = QStringLiteral(" 格式錯誤(不可有全型或中文字)");

const QString kItemNoBlank = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位空白");
const QString kItemNoValue = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位：【");
const QString kItemNameBlank = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術名稱」欄位空白");
const QString kYearNotDigits = QStringLiteral(" 行  以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度︰【");
const QString kWrongId = QStringLiteral("「本次技術或智慧財產權入股作價認股資料統一編號或身分證字號」有誤：");
const QString kCloseBracket = QStringLiteral("】");

const QString kIdAQ03 = QStringLiteral(" 《AQ03》 ");
const QString kIdAQ04 = QStringLiteral(" 《AQ04》 ");
const QString kIdAQ05 = QStringLiteral(" 《AQ05》 ");

struct Labelled {
    const char16_t* field;
    QString label;
};

const std::array<Labelled, 4> kWide01 = {{
    {u"R_04", QStringLiteral("【技術或智慧財產權入股之專利權或專門技術項號】：")},
    {u"R_07", QStringLiteral("【認股年度 (A)】：")},
    {u"R_09", QStringLiteral("【符合條例註記】：")},
    {u"R_10", QStringLiteral("【以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度】：")},
}};

const std::array<Labelled, 14> kLabels02 = {{
    {u"R_04", QStringLiteral("【技術或智慧財產權入股之專利權或專門技術項號】：")},
    {u"R_06", QStringLiteral("【統一編號或身分證字號 (D)】：")},
    {u"R_07", QStringLiteral("【證號註記】：")},
    {u"R_08", QStringLiteral("【每股發行(認購)價格(E)】：")},
    {u"R_09", QStringLiteral("【作價認股之股數(F)】：")},
    {u"R_10", QStringLiteral("【認股金額(G)】：")},
    {u"R_11", QStringLiteral("【技術或智慧財產權作價方式 (H)】：")},
    {u"R_13", QStringLiteral("【截至上年度止尚未轉讓之緩課股數 (K，本年度認股者，K=F)】：")},
    {u"R_14", QStringLiteral("【轉讓或撥轉至往來證券商保管劃撥帳戶股數 (L)】：")},
    {u"R_17", QStringLiteral("【符合條例註記】：")},
    {u"R_18", QStringLiteral("【股東戶號(B1)】：")},
    {u"R_19", QStringLiteral("【原股東戶號(O1)】：")},
    {u"R_20", QStringLiteral("【原公司統一編號(O2)】：")},
    {u"R_21", QStringLiteral("【我國學術或研究機構統一編號(O3)】：")},
}};

// Indexes into kLabels02 of the numeric fields R_04, R_08, R_09, R_10, R_13, R_14.
constexpr std::array<int, 6> kNumeric02 = {0, 3, 4, 5, 7, 8};

// The tests look at a field's value as AsString gives it (padded with blanks to its width).
// The padding is ASCII and every character above U+007F is encoded with bytes of 0x80 and
// more (an invalid sequence decodes to U+FFFD), so most tests can read the stored UTF-8 bytes
// directly and a text is only built for a finding.

bool isBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArrayView trimmedBytes(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && isBlankByte(v[b])) ++b;
    while (e > b && isBlankByte(v[e - 1])) --e;
    return v.sliced(b, e - b);
}

// The tests read a field's stored bytes and the number of blanks that pad them, without
// building the padded value: the blanks are arithmetic.
using Stored = Field::Stored;

// blank: empty after removing blanks and control characters at both ends.
bool isBlank(const Field& f)
{
    return trimmedBytes(f.stored().bytes).isEmpty();
}

// wide: some character above U+007F, that is some byte of 0x80 or more.
bool isWideBytes(QByteArrayView v)
{
    return !isAscii(v);
}

bool isDigitOrPoint(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

bool allDigitsOrPoints(QByteArrayView v)
{
    for (char c : v)
        if (!isDigitOrPoint(c)) return false;
    return true;
}

// digits-or-points of the padded value: a value shorter than its width gains a blank.
bool isDigitsOrPoints(const Field& f)
{
    const Stored v = f.stored();
    if (v.blanks > 0 || !allDigitsOrPoints(v.bytes)) return false;
    return v.bytes.size() >= f.dataLen(); // all ASCII, so bytes are characters
}

// bad-number: not blank, and neither digits-or-points nor "-" followed by digits-or-points.
bool isBadNumber(QByteArrayView v)
{
    const QByteArrayView t = trimmedBytes(v);
    if (t.isEmpty()) return false;
    if (allDigitsOrPoints(t)) return false;
    if (t[0] == '-' && allDigitsOrPoints(t.sliced(1))) return false;
    return true;
}

// sign-letter: holds "!" or an upper-case letter J..R.
bool isSignLetterBytes(QByteArrayView v)
{
    for (char c : v)
        if (c == '!' || static_cast<unsigned char>(c - 'J') <= 'R' - 'J') return true;
    return false;
}

// The common numeric value: digits and points followed by nothing but blanks. It is no
// bad-number (digits-or-points once trimmed, or blank) and holds no sign-letter.
bool isPlainNumber(QByteArrayView v)
{
    const char* p = v.data();
    const char* const end = p + v.size();
    while (p != end && isDigitOrPoint(*p)) ++p;
    // The padding is plain blanks, eight at a time.
    constexpr quint64 kBlanks = 0x2020202020202020ULL;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word != kBlanks) break;
    }
    while (p != end && isBlankByte(*p)) ++p;
    return p == end;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// integer-zero: the platform's text-to-integer reading of the padded value gives 0, where a
// text that is not exactly a 32-bit integer reads as 0 too. Signs, "$", "x" and digits are
// ASCII, and any other character (its bytes 0x80 and more included) ends the reading, so the
// bytes give the same answer as the decoded text.
bool isIntegerZero(const Stored& v)
{
    // A blank after the text, leading or trailing, ends the reading as "not an integer".
    if (v.blanks > 0) return true;
    const QByteArrayView s = v.bytes;
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return true; // no digits: not an integer
    const qint64 limit = negative ? qint64(std::numeric_limits<qint32>::max()) + 1 : qint64(std::numeric_limits<qint32>::max());
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0 || d >= base) return true; // something follows the digits
        value = value * base + d;
        if (value > limit) return true; // beyond 32 bits
    }
    return value == 0;
}

// Runs CheckIDByKind over the padded value; a plain ASCII value is widened on the stack
// instead of being decoded into a new string.
bool wrongId(const Field& id, qint64 kind)
{
    const Stored v = id.stored();
    char16_t buffer[64];
    const qsizetype size = v.bytes.size() + v.blanks;
    if (size <= qsizetype(std::size(buffer)) && !isWideBytes(v.bytes)) {
        for (qsizetype i = 0; i < v.bytes.size(); ++i) buffer[i] = char16_t(static_cast<unsigned char>(v.bytes[i]));
        std::fill(buffer + v.bytes.size(), buffer + size, u' ');
        return checkIDByKind(QStringView(buffer, size), false, kind);
    }
    return checkIDByKind(id.asString(), false, kind);
}

} // namespace

struct ScheduleRules::Collectors {
    QString g1, g2, g3, g4, g5;

    std::array<QString*, 5> texts() { return {&g1, &g2, &g3, &g4, &g5}; }
};

ScheduleRules::ScheduleRules(std::shared_ptr<const ErrorCatalog> catalog, MessageBoxes* boxes)
    : m_catalog(catalog ? std::move(catalog) : ErrorCatalog::embedded()),
      m_boxes(boxes),
      m_errors(m_catalog)
{}

void ScheduleRules::setData(RecordType* page01, RecordType* page02)
{
    m_page01 = page01;
    m_page02 = page02;
    m_detailCount = page01 ? page01->count() : 0;
}

void ScheduleRules::clear()
{
    m_errors.clear();
}

void ScheduleRules::verify(ParallelOptions parallel)
{
    Collectors g;
    if (m_page01 && m_page01->count() > 0) overRecords(*m_page01, g, &ScheduleRules::verify01, parallel);
    if (m_page02 && m_page02->count() > 0) overRecords(*m_page02, g, &ScheduleRules::verify02, parallel);
    report(g);
}

void ScheduleRules::overRecords(RecordType& page, Collectors& g, RowsCheck check, ParallelOptions parallel) const
{
    page.first(); // "尚未開啟%s記錄資料" when the card was never set up
    constexpr int kRun = 4096;
    const int count = page.count();
    const qsizetype runs = (qsizetype(count) + kRun - 1) / kRun;
    struct Part {
        Collectors g;
        std::exception_ptr failure;
    };
    std::vector<Part> parts(static_cast<size_t>(runs));
    parallelFor(
        runs,
        [&](qsizetype r) {
            Part& part = parts[size_t(r)];
            try {
                RecordCursor cursor(page);
                const int from = int(r) * kRun + 1;
                (this->*check)(cursor, from, std::min(count, from + kRun - 1), part.g);
            } catch (...) {
                part.failure = std::current_exception();
            }
        },
        parallel);
    // One pass would have stopped at the first record that throws.
    for (const Part& part : parts)
        if (part.failure) std::rethrow_exception(part.failure);
    // Each text grows once to its whole size, with room for the breaks of its detail, and
    // takes its parts' texts in their places on the cores: the text is fresh memory of
    // megabytes for a large filing, costly to touch from one thread.
    const auto texts = g.texts();
    std::vector<qsizetype> at(parts.size() + 1);
    for (size_t k = 0; k < texts.size(); ++k) {
        QString& text = *texts[k];
        at[0] = text.size();
        for (size_t p = 0; p < parts.size(); ++p) at[p + 1] = at[p] + parts[p].g.texts()[k]->size();
        if (at.back() == text.size()) continue;
        text.reserve(at.back() + 3 * kCrLf.size());
        text.resize(at.back());
        QChar* const data = text.data();
        const auto take = [&](qsizetype p) {
            QString& piece = *parts[size_t(p)].g.texts()[k];
            std::copy(piece.cbegin(), piece.cend(), data + at[size_t(p)]);
            piece = QString();
        };
        if (at.back() - at[0] >= qsizetype(1) << 18) parallelFor(qsizetype(parts.size()), take, parallel);
        else
            for (qsizetype p = 0; p < qsizetype(parts.size()); ++p) take(p);
    }
    parts.clear();
    // Where one pass leaves the card's own cursor: past its last record.
    page.last();
    page.next();
}

void ScheduleRules::verify01(RecordCursor& page, int from, int to, Collectors& g) const
{
    Field& lineNo = page.field(u"FromLineNo");
    Field& r04 = page.field(u"R_04");
    Field& r05 = page.field(u"R_05");
    Field& r10 = page.field(u"R_10");
    std::array<Field*, kWide01.size()> wide{};
    for (size_t i = 0; i < kWide01.size(); ++i) wide[i] = &page.field(kWide01[i].field);

    for (int rec = from; rec <= to; ++rec) {
        page.moveTo(rec);
        const auto lineHead = [&] { return kCrLf + kIndent + kLineA + lineNo.text() + kAfterA; };
        const Stored item = r04.stored();
        if (trimmedBytes(item.bytes).isEmpty()) {
            g.g1 += lineHead() + kItemNoBlank;
        } else if (isIntegerZero(item)) {
            g.g1 += lineHead() + kItemNoValue + r04.asString() + kCloseBracket;
        }
        if (isBlank(r05)) g.g1 += lineHead() + kItemNameBlank;
        for (size_t i = 0; i < wide.size() && !page.isAscii(); ++i) {
            if (isWideBytes(wide[i]->stored().bytes))
                g.g4 += kLineB + lineNo.text() + kAfterA + kWide01[i].label + wide[i]->asString() + kWideChars + kCrLf;
        }
        if (!isDigitsOrPoints(r10)) g.g4 += kLineB + lineNo.text() + kYearNotDigits + r10.asString() + kCloseBracket + kCrLf;
    }
}

void ScheduleRules::verify02(RecordCursor& page, int from, int to, Collectors& g) const
{
    Field& lineNo = page.field(u"FromLineNo");
    std::array<Field*, kLabels02.size()> fields{};
    for (size_t i = 0; i < kLabels02.size(); ++i) fields[i] = &page.field(kLabels02[i].field);
    Field& r04 = *fields[0];
    Field& r06 = *fields[1];
    Field& r07 = *fields[2];
    std::array<bool, kLabels02.size()> numeric{};
    for (int i : kNumeric02) numeric[size_t(i)] = true;

    for (int rec = from; rec <= to; ++rec) {
        page.moveTo(rec);
        // One look at each value: the wide test of every field, the number tests of the
        // numeric ones. The findings keep their order: all wide ones, then the numeric ones.
        // A record of ASCII bytes only has no wide value: then only the numeric values are
        // looked at (the others are read for a finding only).
        // A line split at its bars hands over all its values at once, each with its wide test.
        std::array<Stored, kLabels02.size()> values;
        std::array<bool, kLabels02.size()> wide{};
        bool anyWide = false, anyNumberFault = false;
        if (page.readValues(fields.data(), fields.size(), values.data(), wide.data())) {
            anyWide = std::find(wide.begin(), wide.end(), true) != wide.end();
            for (int i : kNumeric02) {
                if (anyNumberFault) break;
                anyNumberFault = !isPlainNumber(values[size_t(i)].bytes);
            }
        } else if (page.isAscii()) {
            for (int i : kNumeric02) {
                values[size_t(i)] = fields[size_t(i)]->stored();
                if (!anyNumberFault) anyNumberFault = !isPlainNumber(values[size_t(i)].bytes);
            }
        } else {
            for (size_t i = 0; i < fields.size(); ++i) {
                values[i] = fields[i]->stored();
                wide[i] = isWideBytes(values[i].bytes);
                anyWide = anyWide || wide[i];
                if (numeric[i] && !anyNumberFault) anyNumberFault = !isPlainNumber(values[i].bytes);
            }
        }
        if (anyWide) {
            for (size_t i = 0; i < fields.size(); ++i) {
                if (wide[i])
                    g.g5 += kLineC + lineNo.text() + kAfterA + kLabels02[i].label + fields[i]->asString() + kWideChars + kCrLf;
            }
        }
        if (anyNumberFault) {
            for (int i : kNumeric02) {
                const QByteArrayView v = values[size_t(i)].bytes;
                const bool bad = isBadNumber(v);
                const bool sign = isSignLetterBytes(v);
                if (!bad && !sign) continue;
                const QString line =
                    kLineC + lineNo.text() + kAfterB + kLabels02[size_t(i)].label + fields[size_t(i)]->asString() + kCrLf;
                if (bad) g.g5 += line;
                if (sign) g.g5 += line;
            }
        }
        const auto lineHead = [&] { return kCrLf + kIndent + kLineA + lineNo.text() + kAfterA; };
        const Stored& item = values[0];
        if (trimmedBytes(item.bytes).isEmpty()) {
            g.g2 += lineHead() + kItemNoBlank;
        } else if (isIntegerZero(item)) {
            g.g2 += lineHead() + kItemNoValue + r04.asString() + kCloseBracket;
        }
        if (wrongId(r06, r07.asNumber())) g.g3 += lineHead() + kWrongId + r06.asString();
    }
}

void ScheduleRules::report(Collectors& g)
{
    const struct {
        QString& text;
        const QString& id;
        const char16_t* code;
    } groups[] = {
        {g.g1, kIdAQ03, u"AQ03"}, {g.g2, kIdAQ03, u"AQ03"}, {g.g3, kIdAQ04, u"AQ04"},
        {g.g4, kIdAQ05, u"AQ05"}, {g.g5, kIdAQ05, u"AQ05"},
    };
    for (const auto& group : groups) {
        if (group.text.isEmpty()) continue;
        const QString message = m_catalog->getErrorCodeMessage(QString::fromUtf16(group.code), m_boxes);
        // The text has room for the breaks around it: it becomes the detail in place.
        group.text.prepend(kCrLf);
        group.text += kCrLf;
        group.text += kCrLf;
        m_errors.add(group.id, message, group.text);
        group.text = QString(); // a large filing's findings are not kept twice
    }
}

} // namespace quillon
