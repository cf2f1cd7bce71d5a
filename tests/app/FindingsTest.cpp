// The JSON of a rule's detail is read by hand for speed; these tests hold it to the plain
// reading with patterns that it replaced, over random texts built from the pieces the rules
// write and from characters that sit near the patterns' edges.
#include "Findings.h"
#include "Json.h"

#include "formatdef/TextHelpers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

// ---- the plain reading ----

QString plainJsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c < 0x20) out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else out += ch;
        }
    }
    return out + QLatin1Char('"');
}

QString plainTrimmed(const QString& text)
{
    // Moves b and e inwards past characters up to U+0020 and past U+3000. U+00A0 is kept, though
    // QString::trimmed would cut it. In a text of blanks b meets e and the result is empty.
    qsizetype b = 0, e = text.size();
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x3000; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.mid(b, e - b);
}

// The label must match the table exactly, and the card picks the column: 符合條例註記 is R_09 with
// card01 and R_17 without. An unknown label, or nullptr in that column, gives an empty string,
// which plainFinding writes as null.
QString plainField(const QString& label, bool card01)
{
    static const struct {
        const char16_t* text;
        const char* card01;
        const char* card02;
    } labels[] = {
        {u"技術或智慧財產權入股之專利權或專門技術項號", "R_04", "R_04"},
        {u"技術或智慧財產權入股之專利權或專門技術名稱", "R_05", "R_05"},
        {u"本次技術或智慧財產權入股作價認股資料統一編號或身分證字號", "R_06", "R_06"},
        {u"以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度", "R_10", "R_10"},
        {u"認股年度 (A)", "R_07", nullptr},
        {u"符合條例註記", "R_09", "R_17"},
        {u"統一編號或身分證字號 (D)", nullptr, "R_06"},
        {u"證號註記", nullptr, "R_07"},
        {u"每股發行(認購)價格(E)", nullptr, "R_08"},
        {u"作價認股之股數(F)", nullptr, "R_09"},
        {u"認股金額(G)", nullptr, "R_10"},
        {u"技術或智慧財產權作價方式 (H)", nullptr, "R_11"},
        {u"截至上年度止尚未轉讓之緩課股數 (K，本年度認股者，K=F)", nullptr, "R_13"},
        {u"轉讓或撥轉至往來證券商保管劃撥帳戶股數 (L)", nullptr, "R_14"},
        {u"股東戶號(B1)", nullptr, "R_18"},
        {u"原股東戶號(O1)", nullptr, "R_19"},
        {u"原公司統一編號(O2)", nullptr, "R_20"},
        {u"我國學術或研究機構統一編號(O3)", nullptr, "R_21"},
    };
    for (const auto& l : labels) {
        if (label != QString::fromUtf16(l.text)) continue;
        const char* field = card01 ? l.card01 : l.card02;
        return field ? QLatin1String(field) : QString();
    }
    return {};
}

// A line that does not match head gives a null QString, which plainFindings leaves out of the
// array.
QString plainFinding(const QString& raw)
{
    // Without the Unicode option \s and \d match ASCII only, so U+3000 is named beside \s in the
    // indent, and full-width digits are no line number. One space must follow 行 and a second is
    // swallowed; a third becomes part of the rest.
    static const QRegularExpression head(QStringLiteral("^([\\s　]*)第 (\\d+)\\s+行  ?(.*)$"));
    static const QRegularExpression blank(QStringLiteral("^「([^」]+)」欄位空白$"));
    static const QRegularExpression shown(QStringLiteral("^「([^」]+)」欄位：【(.*)】$"));
    static const QRegularExpression wrong(QStringLiteral("^「([^」]+)」有誤：(.*)$"));
    static const QRegularExpression wide(QStringLiteral("^【([^】]+)】：(.*) 格式錯誤\\(不可有全型或中文字\\)$"));
    static const QRegularExpression number(QStringLiteral("^【([^】]+)】：(.*)$"));
    static const QRegularExpression year(
        QStringLiteral("^(以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度)︰【(.*)】"));
    const auto h = head.match(raw);
    if (!h.hasMatch()) return {};
    // True for an indent that holds U+3000 and no ordinary space. A mix of both, or no indent at
    // all, counts as the other card.
    const bool card01 = !h.captured(1).contains(QLatin1Char(' ')) && h.captured(1).contains(QChar(0x3000));
    const QString rest = h.captured(3);
    QString label, value, kind;
    QRegularExpressionMatch m;
    // The first match wins. number also matches a full-width line and would take the error text
    // into the value, so wide has to be tried before it. A rest that no pattern matches becomes
    // the label itself, with an empty value.
    if ((m = blank.match(rest)).hasMatch()) label = m.captured(1), kind = QStringLiteral("blank");
    else if ((m = shown.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("value");
    else if ((m = wrong.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("invalid");
    else if ((m = wide.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("full-width");
    else if ((m = year.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("not-digits");
    else if ((m = number.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("number");
    else label = plainTrimmed(rest), kind = QStringLiteral("other");
    const QString field = plainField(label, card01);
    return QStringLiteral("{\"line\":%1,\"field\":%2,\"label\":%3,\"value\":%4,\"kind\":%5}")
        .arg(h.captured(2).toInt())
        .arg(field.isEmpty() ? QStringLiteral("null") : plainJsonString(field), plainJsonString(label),
             plainJsonString(plainTrimmed(value)), plainJsonString(kind));
}

QByteArray plainFindings(const QString& detail)
{
    QStringList items;
    for (QStringView line : splitTextLines(detail)) {
        if (line.isEmpty()) continue;
        const QString item = plainFinding(line.toString());
        if (!item.isNull()) items.append(item);
    }
    return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
}

// ---- random texts ----

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Builds a detail from the top down: detail joins lines, line puts a head before rest, and rest
// fills a pattern using label and some. They all draw from one generator, so adding or removing a
// draw changes what the seeds stand for.
class Pieces {
public:
    explicit Pieces(quint32 seed) : m_random(seed) {}

    QString detail()
    {
        QString text;
        const int lines = int(m_random.bounded(40));
        for (int i = 0; i < lines; ++i) text += line() + pick({u"\r\n", u"\n", u"\r", u"\r\n\r\n", u""});
        return text;
    }

private:
    QString pick(std::initializer_list<const char16_t*> choices)
    {
        const auto* it = choices.begin() + m_random.bounded(int(choices.size()));
        return QString::fromUtf16(*it);
    }

    QString odd()
    {
        // Characters near the patterns' edges: their blanks, digits that are not ASCII, line
        // and paragraph separators, unpaired surrogates, controls, quotes and backslashes.
        static const char16_t chars[] = {u' ', u'\t', 0x0B, 0x0C, 0x3000, 0x00A0, 0x0085, 0x2028, 0xFF11, u'7',
                                         u'"', u'\\', 0x01, 0x1F, 0xD800, 0xDC00, u'x',   u'」',  u'】',  u'：'};
        return QString(QChar(chars[m_random.bounded(int(std::size(chars)))]));
    }

    QString some(int most)
    {
        QString text;
        const int n = int(m_random.bounded(most + 1));
        for (int i = 0; i < n; ++i) text += m_random.bounded(3) ? pick({u"A1234", u"值", u" ", u"0", u"】", u"」"}) : odd();
        return text;
    }

    QString label()
    {
        // One label in four is made of random pieces and may be empty or hold a closing bracket.
        // The fixed ones include 認股年度 (A), which has a field with card01 only, and 證號註記, which has
        // one only without it.
        return m_random.bounded(4) ? pick({u"技術或智慧財產權入股之專利權或專門技術項號", u"認股年度 (A)", u"符合條例註記",
                                           u"每股發行(認購)價格(E)", u"證號註記",
                                           u"以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度"})
                                   : some(3);
    }

    QString rest()
    {
        // Cases 0 to 5 each aim at one pattern, some with endings that miss it; 6 begins like a
        // pattern and goes on at random, and 7 and 8 are free text.
        switch (m_random.bounded(9)) {
        case 0: return S(u"「") + label() + S(u"」欄位空白") + some(1);
        case 1: return S(u"「") + label() + S(u"」欄位：【") + some(4) + pick({u"】", u"", u"】】"});
        case 2: return S(u"「") + label() + S(u"」有誤：") + some(4);
        case 3:
            return S(u"【") + label() + S(u"】：") + some(4)
                   + pick({u" 格式錯誤(不可有全型或中文字)", u"格式錯誤(不可有全型或中文字)", u""});
        case 4:
            return S(u"以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度︰【") + some(4) + pick({u"】", u"", u"】x"});
        case 5: return S(u"【") + label() + S(u"】：") + some(4);
        case 6: return pick({u"「", u"【", u"", u"「」欄位空白", u"【】：1"}) + some(6);
        default: return some(8);
        }
    }

    QString line()
    {
        QString text;
        const int indent = int(m_random.bounded(4));
        for (int i = 0; i < indent; ++i) text += pick({u"     ", u"　　", u"\t", u"　"});
        if (m_random.bounded(10) == 0) text += some(2);
        // Here and below, one draw in twelve takes an unusual form. head wants exactly one space
        // after 第, so none or two make the line no finding.
        text += m_random.bounded(12) ? QStringLiteral("第 ") : pick({u"第", u"第  ", u"x第 "});
        text += m_random.bounded(12) ? QString::number(m_random.bounded(2000000))
                                     : pick({u"", u"99999999999", u"０１", u"2147483647", u"2147483648"});
        text += m_random.bounded(12) ? pick({u"      ", u" ", u"\t"}) : pick({u"", u"　"});
        text += m_random.bounded(12) ? pick({u"行  ", u"行 "}) : pick({u"行", u"行   "});
        return text + rest();
    }

    QRandomGenerator m_random;
};

TEST(Findings, DetailFindingsReadAsThePatternsRead)
{
    for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(100)}) {
        // The seeds start again for each piece size, so the same 600 texts are read with all four,
        // and the JSON must not depend on the size.
        for (quint32 seed = 1; seed <= 600; ++seed) {
            const QString detail = Pieces(seed).detail();
            ASSERT_EQ(detailFindingsJson(detail, piece).toStdString(), plainFindings(detail).toStdString())
                << "seed " << seed << " piece " << piece;
        }
    }
}

TEST(Findings, TheRulesLinesAreRead)
{
    // The first line is indented with spaces, the second with U+3000, and the third with both, so
    // card01 is false there and 作價認股之股數(F) gives R_09. Its value loses the two trailing spaces,
    // and the single space after 行 is enough.
    const QString detail = QStringLiteral(
        "\r\n\r\n           第 51       行  「本次技術或智慧財產權入股作價認股資料統一編號或身分證字號」有誤：A12345\r\n"
        "　　　　　　　第 7        行  【認股年度 (A)】：１１２ 格式錯誤(不可有全型或中文字)\r\n"
        "          　　　　　　　第 9        行 【作價認股之股數(F)】：12J  \r\n");
    EXPECT_EQ(
        QString::fromUtf8(detailFindingsJson(detail)),
        QStringLiteral("[{\"line\":51,\"field\":\"R_06\",\"label\":\"本次技術或智慧財產權入股作價認股資料統一編號或身分證字號\","
                       "\"value\":\"A12345\",\"kind\":\"invalid\"},"
                       "{\"line\":7,\"field\":\"R_07\",\"label\":\"認股年度 (A)\",\"value\":\"１１２\",\"kind\":\"full-width\"},"
                       "{\"line\":9,\"field\":\"R_09\",\"label\":\"作價認股之股數(F)\",\"value\":\"12J\",\"kind\":\"number\"}]"));
    EXPECT_EQ(detailFindingsJson(QString()), QByteArray("[]"));
}

TEST(Findings, JsonStringsAreThePlatformsUtf8)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int n = int(random.bounded(30));
        for (int i = 0; i < n; ++i) {
            // Three characters in four come from this list of borders: the last escaped control,
            // the points where UTF-8 grows to two and three bytes, and the ends of both surrogate
            // ranges.
            static const char16_t chars[] = {u'a', u'"',  u'\\', u'\n',  u'\r',  u'\t',  0x00,   0x1F,   0x7F,
                                             0x80, 0x7FF, 0x800, 0x4E2D, 0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF};
            text += QChar(random.bounded(4) ? chars[random.bounded(int(std::size(chars)))] : char16_t(random.bounded(0x10000)));
        }
        ASSERT_EQ(jsonString(text), plainJsonString(text).toUtf8()) << round;
    }
}

TEST(Findings, LargeStringsInPiecesJoinToTheWhole)
{
    // Texts past the piece size, with a surrogate pair across every possible cut and an
    // unpaired surrogate at its edges.
    for (qsizetype at : {qsizetype(65535), qsizetype(65536), qsizetype(65537)}) {
        QString text(200000, QLatin1Char('x'));
        // With at 65536 the pairs lie at 65535/65536, 131071/131072 and 196607/196608, so a cut
        // just before index cut falls between two halves; converted apart, they would no longer
        // give one character.
        for (qsizetype cut = at; cut < text.size(); cut += 65536) {
            text[cut - 1] = QChar(0xD83D);
            text[cut] = QChar(0xDE00);
        }
        text[1000] = QChar(0xD800);
        text[text.size() - 1] = QChar(0xD800);
        text[50] = QLatin1Char('"');
        JsonPieces pieces;
        pieces.append("[");
        pieces.appendString(text);
        pieces.appendItemsLater({{[](QByteArray& out) { out.append(",1"); }, 2},
                                 {[](QByteArray&) {}, 0},
                                 {[](QByteArray& out) { out.append(",2"); }, 2}});
        // The number beside each writer is the count of bytes it appends. An item that writes
        // nothing does not use up the dropped comma: ",3" still becomes "3", and after "1,2" from
        // the run before, the text ends in "1,23".
        pieces.appendItemsLater({{[](QByteArray&) {}, 0}, {[](QByteArray& out) { out.append(",3"); }, 2}});
        pieces.append("]");
        // Each run of items loses the comma of its first item only.
        EXPECT_EQ(pieces.build().join(), "[" + plainJsonString(text).toUtf8() + "1,23]") << at;
    }
}

} // namespace
} // namespace quillon::cli
