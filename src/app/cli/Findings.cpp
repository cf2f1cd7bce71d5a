#include "Findings.h"

#include "Json.h"

#include "formatdef/TextHelpers.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace quillon::cli {
namespace {

// The non-empty lines of a text broken at CR LF, CR or LF.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    for (QStringView line : splitTextLines(text))
        if (!line.isEmpty()) lines.append(line.toString());
    return lines;
}

// The system trims blanks and full-width spaces off a line's ends when it shows one.
QStringView trimmedView(QStringView text)
{
    qsizetype b = 0, e = text.size();
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x3000; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.sliced(b, e - b);
}

QString trimmed(const QString& text)
{
    return trimmedView(text).toString();
}

QByteArray array(const QList<QByteArray>& items)
{
    return '[' + items.join(',') + ']';
}

} // namespace

QByteArray formatCheckFindingsJson(const QString& report)
{
    static const QRegularExpression tableLine(QStringLiteral("^第(\\d+)行, 表號: ([^,]*), 流水號: ([^:的 ]*)(.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^第(\\d+)行, 表號, 流水號"));
    static const QRegularExpression valueLine(QStringLiteral("^媒體檔第(\\d+)行的第(\\d+)"));
    static const QRegularExpression fieldNumber(QStringLiteral("的第(\\d+)欄位"));
    static const QRegularExpression fieldName(QStringLiteral("「([^」]+)」"));
    QList<QByteArray> items;
    for (const QString& raw : linesOf(report)) {
        const QString line = trimmed(raw);
        JsonObjectWriter item;
        int field = 0;
        if (const auto m = tableLine.match(line); m.hasMatch()) {
            item.add("line", m.captured(1).toInt());
            item.add("table", m.captured(2)).add("serial", m.captured(3));
            if (const auto f = fieldNumber.match(m.captured(4)); f.hasMatch()) field = f.captured(1).toInt();
        } else if (const auto n = noTable.match(line); n.hasMatch()) {
            item.add("line", n.captured(1).toInt());
        } else if (const auto v = valueLine.match(line); v.hasMatch()) {
            item.add("line", v.captured(1).toInt());
            field = v.captured(2).toInt();
        } else {
            continue; // a heading: it names no line
        }
        if (field > 0) {
            item.add("field", field);
            if (const auto name = fieldName.match(line); name.hasMatch()) item.add("fieldName", name.captured(1));
        }
        item.add("message", line);
        items.append(std::move(item).text());
    }
    return array(items);
}

QByteArray fatalLinesJson(const QString& message)
{
    static const QRegularExpression fatalLine(QStringLiteral("^第[\\s　]*(\\d+)[\\s　]*行【[^】]*】檔案：\\s*(.*)$"));
    const struct {
        const char16_t* text;
        const char* kind;
    } kinds[] = {
        {u"資料與檔名不符", "ban-mismatch"},
        {u"01卡資料錯誤或缺漏", "no-01-card"},
        {u"無法對應到正確媒申格式", "unknown-layout"},
    };
    QList<QByteArray> items;
    for (const QString& raw : linesOf(message)) {
        const QString line = trimmed(raw);
        const auto m = fatalLine.match(line);
        if (!m.hasMatch()) continue;
        const char* kind = "other";
        for (const auto& k : kinds) {
            if (line.contains(QStringView(k.text))) kind = k.kind;
        }
        JsonObjectWriter item;
        item.add("line", m.captured(1).toInt()).add("kind", QString::fromLatin1(kind));
        item.add("message", line);
        items.append(std::move(item).text());
    }
    return array(items);
}

namespace {

// The fields the rules' findings name by their labels. Card 01's wide-character findings
// and card 02's share some labels; their indents tell the cards apart.
struct Label {
    const char16_t* text;
    const char* card01;
    const char* card02;
};
const Label kLabels[] = {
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

const char* fieldOfLabel(QStringView label, bool card01)
{
    for (const Label& l : kLabels) {
        if (label != QStringView(l.text)) continue;
        return card01 ? l.card01 : l.card02;
    }
    return {};
}

} // namespace

namespace {

bool isRegexSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The number of a run of digits as the platform's text-to-integer reading gives it: 0 when
// it does not fit in an int.
int lineNumber(QStringView digits)
{
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max()) return 0;
    }
    return int(value);
}

// `text` starts with `head`: what follows it.
bool after(QStringView& text, QStringView head)
{
    if (!text.startsWith(head)) return false;
    text = text.sliced(head.size());
    return true;
}

// A label between `open` and the first `close`, at least one character, then `tail`: the
// label, and what follows the tail in `rest`.
bool labelled(QStringView text, char16_t open, char16_t close, QStringView tail, QStringView& label, QStringView& rest)
{
    if (text.isEmpty() || text.front() != QChar(open)) return false;
    const qsizetype end = text.indexOf(QChar(close), 1);
    if (end <= 1) return false;
    rest = text.sliced(end + 1);
    if (!after(rest, tail)) return false;
    label = text.sliced(1, end - 1);
    return true;
}

const QStringView kBlankTail = u"欄位空白";
const QStringView kShownTail = u"欄位：【";
const QStringView kWrongTail = u"有誤：";
const QStringView kNumberTail = u"：";
const QStringView kWideEnd = u" 格式錯誤(不可有全型或中文字)";
const QStringView kYearLabel = u"以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度";
const QStringView kYearTail = u"︰【";

// The JSON object of one line of a rule's detail, appended to `out` after a comma; nothing
// for a line that names no line. The lines have the
// shapes the rules write: an indent, "第 N 行", a label and maybe a value.
void appendDetailFinding(QByteArray& out, QStringView raw)
{
    // The patterns this reading stands for match no text with an unpaired surrogate.
    if (!raw.isValidUtf16()) return;
    qsizetype i = 0;
    while (i < raw.size() && (isRegexSpace(raw[i].unicode()) || raw[i].unicode() == 0x3000)) ++i;
    const QStringView indent = raw.first(i);
    QStringView rest = raw.sliced(i);
    if (!after(rest, u"第 ")) return;
    qsizetype d = 0;
    while (d < rest.size() && isAsciiDigit(rest[d])) ++d;
    if (d == 0) return;
    const QStringView digits = rest.first(d);
    qsizetype k = d;
    while (k < rest.size() && isRegexSpace(rest[k].unicode())) ++k;
    if (k == d) return;
    rest = rest.sliced(k);
    if (!after(rest, u"行 ")) return;
    after(rest, u" ");
    // Card 01's wide-character findings are indented with full-width spaces only.
    const bool card01 = !indent.contains(QLatin1Char(' ')) && indent.contains(QChar(0x3000));

    QStringView label, value, tail;
    const char* kind = nullptr;
    if (labelled(rest, u'「', u'」', kBlankTail, label, tail) && tail.isEmpty()) {
        kind = "blank";
        value = {};
    } else if (labelled(rest, u'「', u'」', kShownTail, label, tail) && tail.endsWith(u'】')) {
        kind = "value";
        value = tail.chopped(1);
    } else if (labelled(rest, u'「', u'」', kWrongTail, label, tail)) {
        kind = "invalid";
        value = tail;
    } else if (labelled(rest, u'【', u'】', kNumberTail, label, tail) && tail.endsWith(kWideEnd)) {
        kind = "full-width";
        value = tail.chopped(kWideEnd.size());
    } else if (QStringView year = rest; after(year, kYearLabel) && after(year, kYearTail) && year.contains(u'】')) {
        kind = "not-digits";
        label = kYearLabel;
        value = year.first(year.lastIndexOf(u'】'));
    } else if (labelled(rest, u'【', u'】', kNumberTail, label, tail)) {
        kind = "number";
        value = tail;
    } else {
        kind = "other";
        label = trimmedView(rest);
        value = {};
    }
    out.append(",{\"line\":").append(QByteArray::number(lineNumber(digits)));
    const char* field = fieldOfLabel(label, card01);
    out.append(",\"field\":");
    if (field) out.append('"').append(field).append('"');
    else out.append("null");
    out.append(",\"label\":");
    appendJsonString(out, label);
    out.append(",\"value\":");
    appendJsonString(out, trimmedView(value));
    out.append(",\"kind\":\"").append(kind).append("\"}");
}

// Detail texts are read in pieces of about this many characters on the spare cores.
constexpr qsizetype kDetailPieceSize = qsizetype(1) << 16;

} // namespace

void appendDetailFindingsLater(JsonPieces& pieces, QStringView detail, qsizetype pieceSize)
{
    const qsizetype detailPieceSize = pieceSize > 0 ? pieceSize : kDetailPieceSize;
    // Each piece of whole lines is read on its own; its items start with a comma, which the
    // first item of the array loses.
    std::vector<std::pair<std::function<void(QByteArray&)>, qsizetype>> findings;
    for (QStringView part : textPieces(detail, detailPieceSize, TextCut::AfterLineFeed)) {
        findings.emplace_back(
            [part](QByteArray& out) {
                for (QStringView line : splitTextLines(part))
                    if (!line.isEmpty()) appendDetailFinding(out, line);
            },
            part.size());
    }
    pieces.append("[");
    pieces.appendItemsLater(std::move(findings));
    pieces.append("]");
}

QByteArray detailFindingsJson(QStringView detail, qsizetype pieceSize)
{
    JsonPieces pieces;
    appendDetailFindingsLater(pieces, detail, pieceSize);
    return pieces.build().join();
}

} // namespace quillon::cli
