// The schedule's rules over random cards against a plain reading of them: every value is
// taken as its padded text (AsString) and tested character by character, the way the rules
// read before they looked at the stored bytes.
#include "FilingFixture.h"
#include "formatdef/IdHelpers.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"
#include "record/RecordType.h"
#include "verify/ErrorList.h"
#include "verify/ScheduleRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString INDENT(13, QLatin1Char(' '));
const QString LINE_A = QStringLiteral("           第 ");
// Seven ideographic spaces (U+3000), not ASCII blanks. The details are compared as whole strings,
// so the kind and number of blanks matter.
const QString LINE_B = QString(7, QChar(0x3000)) + QStringLiteral("第 ");
const QString LINE_C = QStringLiteral("          ") + QString(7, QChar(0x3000)) + QStringLiteral("第 ");
const QString AFTER_A = QStringLiteral("  行  ");
// One blank before the word, where AFTER_A has two. The number findings of the 02 cards use this
// form and the wide-character findings use the other.
const QString AFTER_B = QStringLiteral(" 行  ");
const QString WIDE = QStringLiteral(" 格式錯誤(不可有全型或中文字)");
const QString ITEM_BLANK = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位空白");
const QString ITEM_VALUE = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術項號」欄位：【");
const QString NAME_BLANK = QStringLiteral("「技術或智慧財產權入股之專利權或專門技術名稱」欄位空白");
// Brings its own text after the line number, so it follows the number directly without AFTER_A or
// AFTER_B.
const QString YEAR = QStringLiteral(" 行  以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度︰【");
const QString WRONG_ID = QStringLiteral("「本次技術或智慧財產權入股作價認股資料統一編號或身分證字號」有誤：");

struct Labelled {
    const char16_t* field;
    QString label;
};

// The order here is the order of the findings within one card.
const std::vector<Labelled> kWide01 = {
    {u"R_04", QStringLiteral("【技術或智慧財產權入股之專利權或專門技術項號】：")},
    {u"R_07", QStringLiteral("【認股年度 (A)】：")},
    {u"R_09", QStringLiteral("【符合條例註記】：")},
    {u"R_10", QStringLiteral("【以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表年度】：")},
};

// Positions count as well as order: reference02 takes entry 0 as the item number and entry 1 as
// the ID, and kNumeric02 points into this list. An entry put in the middle shifts them all.
const std::vector<Labelled> kLabels02 = {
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
};

// Positions in kLabels02 of the values that must be numbers: R_04, R_08, R_09, R_10, R_13 and
// R_14.
const std::vector<int> kNumeric02 = {0, 3, 4, 5, 7, 8};

// Trims first because an empty field arrives as blanks up to its full length.
bool blank(const QString& s)
{
    return sysTrimView(s).isEmpty();
}

// Anything outside ASCII counts, so "é" is as wide as "中".
bool wide(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x7F) return true;
    return false;
}

// isDigit also accepts digits of other scripts, such as "１", hence the second test. An empty text
// passes, and so does one with several points. A blank does not pass, which matters to callers
// that don't trim.
bool digitsOrPoints(QStringView s)
{
    for (QChar c : s)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.') return false;
    return true;
}

// Blank is no error, and one minus is allowed in front only: "-5" passes, "1-5" and "+5" do not. A
// lone "-" passes too, since nothing is left after it to fail.
bool badNumber(const QString& s)
{
    const QStringView t = sysTrimView(s);
    if (t.isEmpty() || digitsOrPoints(t)) return false;
    return !(t[0] == u'-' && digitsOrPoints(t.mid(1)));
}

// The letters from J to R and "!" count wherever they stand in the value; "I" and "S" lie just
// outside the range.
bool signLetter(const QString& s)
{
    for (QChar c : s)
        if (c == u'!' || (c >= u'J' && c <= u'R')) return true;
    return false;
}

// The text-to-integer reading: leading blanks, a sign, "$" or "0x" for hex, then digits to
// the end, within 32 bits; anything else reads as 0.
bool integerZero(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing after the blanks, sign or hex mark reads as 0.
    if (i >= s.size()) return true;
    qint64 value = 0;
    // The negative side reaches one further: "-2147483648" is a value, while "2147483648" is out
    // of range and reads as 0.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // 99 is above either base, so a character that is no digit ends the reading as 0. That
        // includes a blank behind the digits: "1" padded to "1 " reads as 0.
        int d = 99;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        if (d >= base) return true;
        value = value * base + d;
        // Tested after every digit, so value stays far below the 64-bit range however long the
        // text is.
        if (value > limit) return true;
    }
    return value == 0;
}

// One text per kind of finding, each becoming one error entry: g1 item number and name of the 01
// cards, g2 item number of the 02 cards, g3 their IDs, g4 form of the 01 cards, g5 form of the 02
// cards.
struct Groups {
    QString g1, g2, g3, g4, g5;
};

void reference01(RecordType& page, Groups& g)
{
    // Fetched once before the loop; its text is that of whichever card the page stands on.
    Field& lineNo = page.field(u"FromLineNo");
    for (page.first(); !page.atEnd(); page.next()) {
        const QString head = CRLF + INDENT + LINE_A + lineNo.text() + AFTER_A;
        const QString r04 = page.field(u"R_04").asString();
        if (blank(r04)) g.g1 += head + ITEM_BLANK;
        else if (integerZero(r04)) g.g1 += head + ITEM_VALUE + r04 + QStringLiteral("】");
        // Tested apart from the item number, so a card with both faults adds two findings to g1.
        if (blank(page.field(u"R_05").asString())) g.g1 += head + NAME_BLANK;
        for (const Labelled& l : kWide01) {
            const QString v = page.field(l.field).asString();
            if (wide(v)) g.g4 += LINE_B + lineNo.text() + AFTER_A + l.label + v + WIDE + CRLF;
        }
        // Tested with its padding: "11" in a three-character field is "11 " and fails on the
        // blank. A year in wide digits fails here and in the loop above, giving two findings.
        const QString r10 = page.field(u"R_10").asString();
        if (!digitsOrPoints(r10)) g.g4 += LINE_B + lineNo.text() + YEAR + r10 + QStringLiteral("】") + CRLF;
    }
}

void reference02(RecordType& page, Groups& g)
{
    Field& lineNo = page.field(u"FromLineNo");
    for (page.first(); !page.atEnd(); page.next()) {
        std::vector<QString> v;
        for (const Labelled& l : kLabels02) v.push_back(page.field(l.field).asString());
        for (size_t i = 0; i < v.size(); ++i)
            if (wide(v[i])) g.g5 += LINE_C + lineNo.text() + AFTER_A + kLabels02[i].label + v[i] + WIDE + CRLF;
        // Runs after all wide-character findings of the card. The two tests are not alternatives:
        // "12J" is no number and also holds a sign letter, so the same line is added twice.
        for (int i : kNumeric02) {
            const QString line = LINE_C + lineNo.text() + AFTER_B + kLabels02[size_t(i)].label + v[size_t(i)] + CRLF;
            if (badNumber(v[size_t(i)])) g.g5 += line;
            if (signLetter(v[size_t(i)])) g.g5 += line;
        }
        const QString head = CRLF + INDENT + LINE_A + lineNo.text() + AFTER_A;
        if (blank(v[0])) g.g2 += head + ITEM_BLANK;
        else if (integerZero(v[0])) g.g2 += head + ITEM_VALUE + v[0] + QStringLiteral("】");
        // A true result means the ID does not fit its kind.
        if (checkIDByKind(v[1], false, page.field(u"R_07").asNumber())) g.g3 += head + WRONG_ID + v[1];
    }
}

// Pieces the random values are made of: digits, points, signs, hex marks, the sign
// letters and their neighbours, blanks and control characters, wide characters and
// broken UTF-8.
const std::vector<QByteArray> kPieces = {
    "0", "1",          "7",    "9",    "00",  ".",          "-",          "+",  " ",  "\t", "!",    "J",
    "R", "I",          "S",    "Q",    "a",   "f",          "F",          "g",  "x",  "X",  "$",    "A",
    "Z", "A123456789", "12.5", "0x1F", "$ff", "2147483648", "4294967295", "中", "１", "é",  "\xff", "\xe4\xb8",
};

// Zero to five pieces, so an empty value is among the results. No piece holds "|" or a line break;
// one that did would change the number of columns or lines and upset the card count checked later.
QByteArray randomValue(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(0, 5);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    QByteArray v;
    for (int n = count(rng); n > 0; --n) v += kPieces[piece(rng)];
    return v;
}

// The numbers in randomised are column positions from 0. Callers start at 3, which leaves the BAN
// and the two values after it intact so the line still reaches its page. Each listed column is
// replaced two times out of three, and a shortened line keeps at least its first three values.
QByteArray card(std::mt19937& rng, const QString& line, const std::vector<int>& randomised)
{
    QList<QByteArray> values = line.toUtf8().split('|');
    for (int i : randomised)
        if (rng() % 3 != 0) values[i] = randomValue(rng);
    // Now and then the line ends early: the missing values are empty.
    if (rng() % 10 == 0) values = values.mid(0, 3 + qsizetype(rng() % (values.size() - 3)));
    return values.join('|');
}

// A filing of `cards` random cards after the header: every sixth a 01 card.
QByteArray randomFiling(std::mt19937& rng, int cards)
{
    QByteArray bytes = headerCard().toUtf8() + "\r\n";
    for (int i = 0; i < cards; ++i) {
        if (i % 6 == 0) bytes += card(rng, card01(), {3, 4, 5, 6, 7, 8}) + "\r\n";
        else bytes += card(rng, card02(), {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) + "\r\n";
    }
    return bytes;
}

// The details the rules give for the filing against those of the plain reading.
void expectReferenceFindings(const QByteArray& bytes, int cards, int round, ParallelOptions parallel = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kBan + QStringLiteral(".C01"));
    writeBytes(path, bytes);
    FilingModule module;
    // loadCards instead of loadFiling, because random values have to reach the rules without the
    // checks of a full load stopping them.
    module.loadCards(path, kBan);
    // A card that landed on neither page would drop out of both sides of the comparison unnoticed.
    ASSERT_EQ(module.srPageAQ1().count() + module.srPageAQ2().count(), cards);

    ScheduleRules rules;
    rules.setData(&module.srPageAQ1(), &module.srPageAQ2());
    rules.verify(parallel);

    Groups g;
    reference01(module.srPageAQ1(), g);
    reference02(module.srPageAQ2(), g);
    QStringList expected;
    // In the order the rules report their groups; a group without findings gives no entry at all.
    for (const QString* group : {&g.g1, &g.g2, &g.g3, &g.g4, &g.g5})
        if (!group->isEmpty()) expected << CRLF + *group + CRLF + CRLF;
    QStringList actual;
    for (int i = 0; i < rules.classError().count(); ++i) actual << rules.classError().entry(i)->detail;
    ASSERT_EQ(actual, expected) << "round " << round;
}

TEST(RulesRandomTest, FindingsMatchThePlainReadingOfThePaddedTexts)
{
    // A fixed seed draws the same cards on each run, so a failing round can be repeated. The
    // rounds share one generator, and a round therefore depends on those before it.
    std::mt19937 rng(20261221);
    for (int round = 0; round < 40; ++round) expectReferenceFindings(randomFiling(rng, 60), 60, round);
}

// Many cards are checked in runs on several cores; the findings come out in line order all
// the same, on one core as on many, and a run boundary changes nothing.
TEST(RulesRandomTest, ManyCardsOnSeveralCoresGiveTheFindingsOfOnePass)
{
    std::mt19937 rng(1221);
    // Made once and used for both passes, which differ only in how many helpers may take part. The
    // last number merely tells the passes apart in a failure message.
    const QByteArray bytes = randomFiling(rng, 10000);
    expectReferenceFindings(bytes, 10000, 0);
    expectReferenceFindings(bytes, 10000, 1, {.helperLimit = 0});
}

} // namespace
