/*
 * Lays out a one-page tax-office form and fills its blanks. The constant tables hold the ruled
 * grid and the printed captions; the constructor turns them into band items once, then adds the
 * labels whose text changes and keeps references to them. Filling the heading afterwards only
 * rewrites captions on those labels, taking them from the current card record, the caller's
 * arguments and a tax-office lookup. Font sizes of the long items are not settled then but at
 * print time, from the length of the text being printed. Coordinates are in millimetres within the
 * band.
 */
#include "reports/DeliveryFormReport.h"

#include "environment/FolderLayout.h"
#include "platform/Error.h"
#include "platform/SysText.h"
#include "record/RecordType.h"
#include "reports/ReportPictures.h"
#include "reports/TaxOffice.h"

namespace quillon {

namespace {

const QString kKai = QStringLiteral("標楷體");
const QString kMing = QStringLiteral("細明體");
constexpr double kThick = 3.0;

// One ruled line of the grid. The same four numbers serve both directions: "at" is the fixed
// coordinate, "from" and "to" are the two ends on the other axis, and the table a row stands in
// decides which axis that is.
struct Rule {
    double at, from, to, pen;
};

// Horizontal rules as y: x from - x to; vertical rules as x: y from - y to.
const Rule kHorizontal[] = {
    {11.1, 43.4, 133.4, kThick}, {11.4, 3.7, 186.0, 1},   {20.1, 133.6, 186.0, 1},  {23.8, 4.0, 109.0, 1},
    {34.4, 3.7, 186.0, 1},       {42.9, 3.7, 186.0, 1},   {50.3, 27.8, 158.2, 1},   {57.4, 3.7, 158.2, 1},
    {64.0, 3.7, 158.0, 1},       {80.4, 27.8, 158.0, 1},  {88.4, 27.8, 158.0, 1},   {96.3, 27.8, 158.0, 1},
    {104.2, 27.8, 158.0, 1},     {112.2, 27.8, 158.0, 1}, {120.1, 27.8, 185.8, 1},  {128.1, 27.8, 158.0, 1},
    {136.0, 27.8, 158.0, 1},     {143.9, 27.8, 158.0, 1}, {151.9, 27.8, 158.0, 1},  {159.8, 27.8, 158.0, 1},
    {167.7, 4.0, 186.3, 1},      {174.4, 4.0, 111.7, 1},  {174.4, 158.2, 186.0, 1}, {181.0, 27.8, 111.7, 1},
    {200.0, 28.0, 157.9, 1},     {206.6, 28.0, 157.9, 1},
};
// The two tables depend on each other: many horizontal rules start at x 27.8, where the first rule
// here stands, so moving that column means changing both tables and the captions beside it. The
// thick rules at 43.1 and 133.1 close the title box with the thick horizontal one at y 11.1.
const Rule kVertical[] = {
    {27.8, 2.6, 223.8, 1},  {43.1, 2.1, 11.4, kThick}, {46.6, 174.6, 200.0, 1}, {64.0, 42.9, 57.5, 1},
    {66.9, 57.7, 167.8, 1}, {66.9, 174.6, 223.8, 1},   {70.4, 11.6, 34.6, 1},   {89.4, 11.6, 34.6, 1},
    {108.7, 11.6, 34.6, 1}, {119.9, 11.6, 34.6, 1},    {92.9, 57.7, 167.8, 1},  {93.1, 174.6, 200.0, 1},
    {107.4, 34.4, 57.4, 1}, {111.4, 168.0, 223.6, 1},  {125.4, 57.7, 167.8, 1}, {133.1, 2.1, 11.4, kThick},
    {133.1, 11.9, 43.1, 1}, {158.0, 34.4, 223.6, 1},   {160.1, 11.6, 34.6, 1},  {170.1, 11.6, 34.6, 1},
};

// Bit flags, tested with &, so a caption may combine them.
enum Style { Plain = 0, Centred = 1, Wraps = 2 };

struct Fixed {
    double x, y, w, h;
    int style;
    const char* text;
};

// Fixed captions, 標楷體 10 point; a width of 0 sizes the caption to its text.
const Fixed kCaptions[] = {
    {5.3, 5.0, 0, 0, Plain, "系 統 代 號"},
    {133.9, 5.0, 0, 0, Plain, "遞送單編號"},
    {133.6, 13.5, 0, 0, Plain, "送 貨 單 種 類"},
    {160.3, 13.5, 0, 0, Plain, "年 度"},
    {170.4, 13.5, 0, 0, Plain, "流 水 號"},
    {128.3, 15.9, 4.2, 0, Wraps, "年 月 日"},
    {8.2, 16.1, 0, 0, Plain, "營利事業"},
    {71.7, 16.1, 0, 0, Centred, "統一編號"},
    {110.6, 16.1, 8.7, 0, Wraps, "送件     日期"},
    {133.6, 23.3, 0, 0, Centred, "○A○B○C○D"},
    {71.7, 27.5, 0, 0, Centred, "稅籍編號"},
    {5.0, 27.8, 0, 0, Plain, "媒體收件單位"},
    {4.8, 37.3, 0, 0, Plain, "資 料 區 分"},
    {134.9, 37.3, 0, 0, Plain, "原遞送單編號"},
    {34.1, 45.0, 0, 0, Centred, "形式"},
    {78.8, 45.0, 0, 0, Plain, "資料碼"},
    {128.1, 45.0, 0, 0, Centred, "容 量"},
    {5.0, 48.7, 0, 0, Plain, "媒體內容結構"},
    {158.8, 50.5, 0, 0, Plain, "退  件  原  因"},
    {34.1, 52.4, 0, 0, Plain, "○光碟片"},
    {77.8, 52.4, 0, 0, Plain, "○ASCII"},
    {123.6, 52.4, 0, 0, Plain, "○ MB/KB"},
    {6.3, 59.3, 0, 0, Plain, "媒體外標籤"},
    {31.8, 59.3, 0, 0, Centred, "資 料 名 稱"},
    {72.2, 59.3, 0, 0, Centred, "資料年月"},
    {97.4, 59.3, 0, 0, Centred, "光碟編號"},
    {134.9, 59.3, 0, 0, Centred, "件  數"},
    {11.6, 78.3, 15.3, 0, Wraps, "中英文合併檔"},
    {11.6, 101.6, 15.3, 0, Wraps, "中英文合併檔及申報書檔"},
    {159.0, 120.9, 0, 0, Centred, "附         註"},
    {5.0, 168.5, 0, 0, Plain, "中文內碼種類"},
    {32.0, 168.5, 0, 0, Centred, "送  件  單  位  業  務  負  責  人"},
    {159.0, 168.5, 0, 0, Centred, "收件單位核章"},
    {31.0, 175.2, 0, 0, Centred, "組   室"},
    {49.5, 175.2, 0, 0, Centred, "姓    名"},
    {68.8, 175.2, 0, 0, Plain, "資訊室操作人"},
    {99.5, 175.2, 0, 0, Plain, "電話"},
    {5.6, 175.4, 0, 0, Plain, "UTF-8碼 "},
    {112.2, 175.2, 45.2, 0, Centred, "給付總額　　　　　　　元"},
    {112.2, 181.5, 45.2, 0, Centred, "扣繳稅額　　　　　　　元"},
    {112.2, 187.6, 45.2, 0, Centred, "股利金額　　　　　　　元"},
    {31.0, 200.8, 0, 0, Centred, "地          址"},
    {72.8, 200.8, 0, 0, Centred, "傳  真  電  話"},
    {118.8, 200.8, 0, 0, Centred, "注意事項："},
    {112.4, 209.3, 45.2, 10.8, Wraps, "凡因檔案無法處理退回媒體 者，請重新錄製檔案，於期 限屆滿前更正移送。"},
};

// Left-aligned captions keep the label's own default alignment, since only the Centred flag
// assigns one. The text goes through fromUtf8 because the tables hold plain char literals with
// Chinese text.
ReportLabel& caption(ReportBand& band, const QString& name, const Fixed& c)
{
    ReportLabel& l = band.addLabel(name, QRectF(c.x, c.y, c.w, c.h), QString::fromUtf8(c.text));
    l.setFont(kKai, 10);
    if (c.style & Centred) l.alignment = Qt::AlignHCenter | Qt::AlignTop;
    l.wordWrap = (c.style & Wraps) != 0;
    return l;
}

// Returns the band it was given so that the constructor can build the whole fixed part inside the
// initializer of m_band, before any other member needs it.
ReportBand& buildFrame(ReportBand& band)
{
    band.addShape(QStringLiteral("QRShape1"), QRectF(3.4, 2.1, 182.6, 221.5), ShapeKind::Rectangle, kThick);
    band.addShape(QStringLiteral("QRShape2"), QRectF(43.9, 0.0, 88.9, 3.2), ShapeKind::Rectangle);
    // Item names are numbered from 1 in table order (QRShapeH1, QRShapeH2 and so on), so a row
    // inserted in the middle renames the items after it. The counter restarts for each table, and
    // the differing prefixes keep the names apart.
    int n = 0;
    for (const Rule& r : kHorizontal) band.addHorizontalLine(QStringLiteral("QRShapeH%1").arg(++n), r.at, r.from, r.to, r.pen);
    n = 0;
    for (const Rule& r : kVertical) band.addVerticalLine(QStringLiteral("QRShapeV%1").arg(++n), r.at, r.from, r.to, r.pen);
    // The constructor looks this picture up by the same name to bind m_stamp, so the two strings
    // must stay equal.
    band.addPicture(QStringLiteral("QRImage1"), QRectF(74.3, 65.9, 49.5, 49.2), stampPicture());

    ReportLabel& title =
        band.addLabel(QStringLiteral("QRLabelTitle"), QRectF(44.7, 3.4, 87.6, 7.4), QStringLiteral("媒 體 檔 案 遞 送 單"));
    title.setFont(kKai, 14, true);
    title.alignment = Qt::AlignHCenter | Qt::AlignTop;
    n = 0;
    for (const Fixed& c : kCaptions) caption(band, QStringLiteral("QRLabelF%1").arg(++n), c);

    // A single label with line breaks fills the right-hand column: it runs from x 158.8 to 185.3,
    // between the rule at 158.0 and the frame's edge at 186.0, and ends at y 117.2, above the rule
    // at 120.1.
    ReportLabel& reasons =
        band.addLabel(QStringLiteral("QRLabelReasons"), QRectF(158.8, 57.4, 26.5, 59.8),
                      QStringLiteral("○形式不符\n○資料碼不符\n○總件數不符\n○檔案內容不符\n○作業已完成\n○其他原因"));
    reasons.setFont(kKai, 9);
    // Stands below the frame, whose lower edge is at 2.1 + 221.5 = 223.6.
    ReportLabel& copies = band.addLabel(QStringLiteral("QRLabelCopies"), QRectF(4.2, 227.0, 84.7, 16.7),
                                        QStringLiteral("第一聯：送件聯（收件單位留存）\n第二聯：回執聯\n第三聯：存根聯"));
    copies.setFont(kKai, 10);
    return band;
}

// Place and look of a label whose text is filled in later. It is initialised by position, so a row
// that sets a later flag must spell out the ones before it, nullptr for the font included.
struct Var {
    double x, y, w, h;
    const char* font; // null: 標楷體
    bool centred = false;
    bool wraps = false;
    bool opaque = false;
    const char* caption = "";
};

// Adds one variable label at 10 point. In contrast to caption(), it assigns alignment, wrapping
// and transparency every time, so nothing depends on the label's defaults.
ReportLabel& variable(ReportBand& band, const char* name, const Var& v)
{
    ReportLabel& l = band.addLabel(QString::fromUtf8(name), QRectF(v.x, v.y, v.w, v.h), QString::fromUtf8(v.caption));
    l.setFont(v.font ? QString::fromUtf8(v.font) : kKai, 10);
    l.alignment = (v.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    l.wordWrap = v.wraps;
    l.transparent = !v.opaque;
    return l;
}

// The print-time event of a long text item: the text is measured (trimmed unless the item
// keeps its blanks) and the font size chosen from it.
void sizeWhenPrinted(ReportLabel& label, qsizetype sixAbove, qsizetype eightAbove, bool trim)
{
    // The numbers are captured by value because the handler runs at printing, long after this
    // function has returned. Trimming comes before measuring, so padding blanks do not push a
    // short text to a smaller size.
    label.onPrint = [sixAbove, eightAbove, trim](ReportLabel& l, QString& text) {
        if (trim) text = sysTrim(text);
        l.fontSize = printTimeFontSize(text.size(), sixAbove, eightAbove);
    };
}

// Plain char text because Var::font is a pointer in which null selects kKai.
const char* const kMing8 = "細明體";
// The smallest size the form's print-time rules choose.
constexpr double kSmallestPoints = 6;

} // namespace

// Both limits are exclusive and the larger one is tested first, so sixAbove must not be below
// eightAbove or 8 point is never chosen. With 52 and 33, a length of 53 gives 6, 52 and 34 give 8,
// and 33 gives 10. The length is a count of UTF-16 units, so a wide Chinese character weighs the
// same as a Latin letter.
double printTimeFontSize(qsizetype length, qsizetype sixAbove, qsizetype eightAbove)
{
    if (length > sixAbove) return 6;
    if (length > eightAbove) return 8;
    return 10;
}

// The reference members are bound in the order the class declares them, whatever the order written
// here. m_band has to stay the first of them: building it creates the frame and the picture that
// m_stamp finds, and every label is added to it.
DeliveryFormReport::DeliveryFormReport()
    : Report(QStringLiteral("媒體檔案遞送單")),
      m_band(buildFrame(addBand(QStringLiteral("qrbMain"), BandKind::Title, 284.4))),
      m_stamp(*find<ReportPicture>(QStringLiteral("QRImage1"))),
      m_businessNameLabel(variable(m_band, "qrlBusinessName", {28.3, 11.9, 41.5, 11.9, nullptr, false, true})),
      m_banLabel(variable(m_band, "qrlBAN", {90.0, 16.1, 18.5, 4.0, kMing8, true})),
      m_taxOfficeLabel(variable(m_band, "qrlTaxArea", {28.6, 25.4, 41.3, 8.5, nullptr, false, true})),
      m_taxRegistrationLabel(variable(m_band, "qlLOSN", {90.0, 27.5, 18.5, 4.0, kMing8, true})),
      m_originalDataMark(variable(m_band, "qulDataTP1", {34.1, 37.3, 27.5, 4.0, nullptr, false, false, true, "○原始資料"})),
      m_correctedDataMark(variable(m_band, "qulDataTP2", {72.2, 37.3, 31.0, 4.0, nullptr, false, false, true, "○更正後資料"})),
      m_dataNameLabel(variable(m_band, "qrlRpTitle", {28.8, 65.4, 37.6, 14.3, nullptr, false, true})),
      m_dataYearLabel(variable(m_band, "qrlYR", {70.9, 70.9, 17.7, 4.0, kMing8, true})),
      m_recordCountLabel(variable(m_band, "qrlDataCnt", {126.5, 70.9, 31.2, 4.0, kMing8, true})),
      m_mergedFileMark(variable(m_band, "qrlLableMK1", {5.6, 79.4, 5.3, 5.8, nullptr, false, false, true, "□"})),
      m_mergedWithReturnMark(variable(m_band, "qrlLableMK2", {5.6, 103.7, 5.3, 5.8, nullptr, false, false, true, "□"})),
      m_totalsLabel(variable(m_band, "QRLabel38", {112.2, 168.5, 45.2, 5.3, nullptr, true, false, true, "共計　片　　　　　件"})),
      m_departmentLabel(variable(m_band, "qrlRoom", {28.6, 182.0, 17.7, 17.7, nullptr, false, true})),
      m_contactNameLabel(variable(m_band, "qrlRecvName", {48.4, 182.0, 17.7, 18.0, nullptr, false, true})),
      m_operatorLabel(variable(m_band, "qrlOP", {68.3, 182.3, 24.1, 17.7, nullptr, false, true})),
      m_telephoneLabel(variable(m_band, "qrlTel", {93.4, 182.0, 17.7, 16.9, nullptr, false, true})),
      m_addressLabel(variable(m_band, "qrlAddr", {28.8, 207.4, 37.0, 15.3, nullptr, false, true})),
      m_faxLabel(variable(m_band, "qrlFax", {67.5, 207.4, 43.4, 15.3, nullptr, false, true}))
{
    paperSize = QStringLiteral("A4");
    orientation = QPageLayout::Portrait;
    leftMargin = topMargin = rightMargin = bottomMargin = 10.0;
    // Replaces the top alignment that variable() has just set.
    m_businessNameLabel.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    m_dataNameLabel.autoStretch = true;
    sizeWhenPrinted(m_businessNameLabel, 52, 33, true);
    sizeWhenPrinted(m_operatorLabel, 42, 30, true);
    sizeWhenPrinted(m_contactNameLabel, 30, 20, true);
    sizeWhenPrinted(m_departmentLabel, 30, 20, true);
    // The address is measured with its blanks: 30 characters followed by 10 blanks count as 40,
    // which is over 36 and gives 8 point.
    sizeWhenPrinted(m_addressLabel, 55, 36, false);
    // The operator and the receiving office at their longest need less than the sizes above.
    for (ReportLabel* l : {&m_operatorLabel, &m_taxOfficeLabel}) l->shrinkToPoints = kSmallestPoints;
}

// An installed taxOfficeLookup replaces the table file entirely. Otherwise the table is local to
// the call, so no records or cursor position carry over from one heading to the next.
QString DeliveryFormReport::taxArea(const QString& key, bool headerAtEnd) const
{
    if (taxOfficeLookup) return taxOfficeLookup(key, headerAtEnd);
    FixedTable table;
    defineTaxAddTable(table);
    return lookupTaxOffice(table, folders().programFolder(), key, headerAtEnd);
}

// Can be called again on the same form. Whatever the source card, the BAN, title, year and count
// are filled in; the remaining items need the header card.
void DeliveryFormReport::setHeading(const RecordType& cards, bool fromHeaderCard, const QString& title, const QString& count,
                                    const QString& year)
{
    // Clearing first keeps an earlier filer's details from showing when the header card is not
    // used or the office lookup fails. The choice marks are not in this list; they change only in
    // the branches below.
    for (ReportLabel* l : {&m_businessNameLabel, &m_taxRegistrationLabel, &m_taxOfficeLabel, &m_dataNameLabel, &m_dataYearLabel,
                           &m_recordCountLabel, &m_departmentLabel, &m_contactNameLabel, &m_operatorLabel, &m_telephoneLabel,
                           &m_addressLabel, &m_faxLabel})
        l->caption.clear();
    auto text = [&](const char16_t* field) { return cards.field(field).asString(); };
    m_banLabel.caption = text(u"R_01");
    if (fromHeaderCard) {
        m_businessNameLabel.caption = text(u"A_01");
        m_taxRegistrationLabel.caption.clear();
        // Trimmed so that a padded "1 " still matches. Exactly one of the two circles is filled
        // for "1" or "2"; other values leave both captions untouched.
        const QString dataKind = sysTrim(text(u"A_04"));
        if (dataKind == QLatin1String("1")) {
            m_originalDataMark.caption = QStringLiteral("●原始資料");
            m_correctedDataMark.caption = QStringLiteral("○更正後資料");
        } else if (dataKind == QLatin1String("2")) {
            m_originalDataMark.caption = QStringLiteral("○原始資料");
            m_correctedDataMark.caption = QStringLiteral("●更正後資料");
        }
        // Handled like the data kind above, with squares in place of circles.
        const QString content = sysTrim(text(u"A_05"));
        if (content == QLatin1String("1")) {
            m_mergedFileMark.caption = QStringLiteral("■");
            m_mergedWithReturnMark.caption = QStringLiteral("□");
        } else if (content == QLatin1String("2")) {
            m_mergedFileMark.caption = QStringLiteral("□");
            m_mergedWithReturnMark.caption = QStringLiteral("■");
        }
        // One character of A_02 followed by two of A_03: "H" and "012" give "H01". The values are
        // not trimmed, so a leading blank would become part of the code.
        const QString key = text(u"A_02").left(1) + text(u"A_03").left(2);
        try {
            m_taxOfficeLabel.caption = taxArea(key, cards.atEnd());
        } catch (const Error&) {
            // With a handler installed, the office caption stays blank from the clearing above and
            // filling goes on. Without one the error leaves here, before the contact items, title,
            // year and counts are set. Exceptions of types not derived from Error pass through in
            // either case.
            if (!onTaxOfficeUnreadable) throw;
            onTaxOfficeUnreadable(kTaxOfficeUnreadable);
        }
        m_departmentLabel.caption = text(u"A_06");
        m_contactNameLabel.caption = text(u"A_07");
        m_operatorLabel.caption = text(u"A_08");
        m_telephoneLabel.caption = text(u"A_09");
        m_addressLabel.caption = text(u"A_10");
        m_faxLabel.caption = text(u"A_11");
    }
    m_dataNameLabel.caption = title;
    m_dataYearLabel.caption = year;
    m_recordCountLabel.caption = count;
    // The number of discs is fixed at 1 and the count is inserted exactly as given: "25" yields
    // "共計 1 片 25 件". This replaces the unfilled wording from the constructor.
    m_totalsLabel.caption = QStringLiteral("共計 1 片 ") + count + QStringLiteral(" 件");
}

} // namespace quillon
