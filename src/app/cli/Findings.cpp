#include "Findings.h"

#include "Json.h"

#include "formatdef/TextHelpers.h"
#include "platform/ParallelFor.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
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
QString trimmed(const QString& text)
{
    qsizetype b = 0, e = text.size();
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x3000; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.mid(b, e - b);
}

QString array(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

QString formatCheckFindingsJson(const QString& report)
{
    static const QRegularExpression tableLine(QStringLiteral("^第(\\d+)行, 表號: ([^,]*), 流水號: ([^:的 ]*)(.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^第(\\d+)行, 表號, 流水號"));
    static const QRegularExpression valueLine(QStringLiteral("^媒體檔第(\\d+)行的第(\\d+)"));
    static const QRegularExpression fieldNumber(QStringLiteral("的第(\\d+)欄位"));
    static const QRegularExpression fieldName(QStringLiteral("「([^」]+)」"));
    QStringList items;
    for (const QString& raw : linesOf(report)) {
        const QString line = trimmed(raw);
        JsonObjectWriter item;
        int field = 0;
        if (const auto m = tableLine.match(line); m.hasMatch()) {
            item.add(QStringLiteral("line"), m.captured(1).toInt());
            item.add(QStringLiteral("table"), m.captured(2)).add(QStringLiteral("serial"), m.captured(3));
            if (const auto f = fieldNumber.match(m.captured(4)); f.hasMatch()) field = f.captured(1).toInt();
        } else if (const auto n = noTable.match(line); n.hasMatch()) {
            item.add(QStringLiteral("line"), n.captured(1).toInt());
        } else if (const auto v = valueLine.match(line); v.hasMatch()) {
            item.add(QStringLiteral("line"), v.captured(1).toInt());
            field = v.captured(2).toInt();
        } else {
            continue; // a heading: it names no line
        }
        if (field > 0) {
            item.add(QStringLiteral("field"), field);
            if (const auto name = fieldName.match(line); name.hasMatch()) item.add(QStringLiteral("fieldName"), name.captured(1));
        }
        item.add(QStringLiteral("message"), line);
        items.append(item.text());
    }
    return array(items);
}

QString fatalLinesJson(const QString& message)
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
    QStringList items;
    for (const QString& raw : linesOf(message)) {
        const QString line = trimmed(raw);
        const auto m = fatalLine.match(line);
        if (!m.hasMatch()) continue;
        QString kind = QStringLiteral("other");
        for (const auto& k : kinds) {
            if (line.contains(QString::fromUtf16(k.text))) kind = QLatin1String(k.kind);
        }
        JsonObjectWriter item;
        item.add(QStringLiteral("line"), m.captured(1).toInt()).add(QStringLiteral("kind"), kind);
        item.add(QStringLiteral("message"), line);
        items.append(item.text());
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

QString fieldOfLabel(const QString& label, bool card01)
{
    for (const Label& l : kLabels) {
        if (label != QString::fromUtf16(l.text)) continue;
        const char* field = card01 ? l.card01 : l.card02;
        return field ? QLatin1String(field) : QString();
    }
    return {};
}

} // namespace

namespace {

// The patterns of a rule's finding lines. Each thread that reads findings has its own.
struct DetailPatterns {
    QRegularExpression head{QStringLiteral("^([\\s　]*)第 (\\d+)\\s+行  ?(.*)$")};
    QRegularExpression blank{QStringLiteral("^「([^」]+)」欄位空白$")};
    QRegularExpression shown{QStringLiteral("^「([^」]+)」欄位：【(.*)】$")};
    QRegularExpression wrong{QStringLiteral("^「([^」]+)」有誤：(.*)$")};
    QRegularExpression wide{QStringLiteral("^【([^】]+)】：(.*) 格式錯誤\\(不可有全型或中文字\\)$")};
    QRegularExpression number{QStringLiteral("^【([^】]+)】：(.*)$")};
    QRegularExpression year{QStringLiteral("^(以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度)︰【(.*)】")};
};

// The JSON object of one line of a rule's detail; null for a line that names no line.
QString detailFindingJson(const QString& raw, const DetailPatterns& p)
{
    const auto h = p.head.match(raw);
    if (!h.hasMatch()) return {};
    // Card 01's wide-character findings are indented with full-width spaces only.
    const bool card01 = !h.captured(1).contains(QLatin1Char(' ')) && h.captured(1).contains(QChar(0x3000));
    const QString rest = h.captured(3);
    QString label, value, kind;
    QRegularExpressionMatch m;
    if ((m = p.blank.match(rest)).hasMatch()) label = m.captured(1), kind = QStringLiteral("blank");
    else if ((m = p.shown.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("value");
    else if ((m = p.wrong.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("invalid");
    else if ((m = p.wide.match(rest)).hasMatch())
        label = m.captured(1), value = m.captured(2), kind = QStringLiteral("full-width");
    else if ((m = p.year.match(rest)).hasMatch())
        label = m.captured(1), value = m.captured(2), kind = QStringLiteral("not-digits");
    else if ((m = p.number.match(rest)).hasMatch()) label = m.captured(1), value = m.captured(2), kind = QStringLiteral("number");
    else label = trimmed(rest), kind = QStringLiteral("other");
    JsonObjectWriter item;
    item.add(QStringLiteral("line"), h.captured(2).toInt());
    const QString field = fieldOfLabel(label, card01);
    if (field.isEmpty()) item.addNull(QStringLiteral("field"));
    else item.add(QStringLiteral("field"), field);
    item.add(QStringLiteral("label"), label).add(QStringLiteral("value"), trimmed(value)).add(QStringLiteral("kind"), kind);
    return item.text();
}

} // namespace

QString detailFindingsJson(const QString& detail)
{
    const QStringList lines = linesOf(detail);
    // A large detail is read in runs of lines on the spare cores, joined in line order.
    constexpr qsizetype kRun = 2048;
    const qsizetype runs = (lines.size() + kRun - 1) / kRun;
    std::vector<QStringList> parts(static_cast<size_t>(runs));
    parallelFor(runs, [&](qsizetype r) {
        const DetailPatterns patterns;
        QStringList& items = parts[size_t(r)];
        for (qsizetype i = r * kRun; i < std::min(lines.size(), (r + 1) * kRun); ++i) {
            QString item = detailFindingJson(lines[i], patterns);
            if (!item.isNull()) items.append(std::move(item));
        }
    });
    QStringList items;
    for (QStringList& part : parts) {
        items.append(std::move(part));
        part = QStringList();
    }
    return array(items);
}

} // namespace quillon::cli
