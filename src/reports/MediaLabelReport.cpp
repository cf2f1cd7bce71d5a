/*
 * Lays out a label form in a single title band and fills in the few parts that vary. The
 * constructor puts the frame and printed captions into the band, then adds the variable labels and
 * keeps references to them. setHeading sets those labels from the caller's record and case type,
 * so it belongs before printing, while fillYear is hooked to the band's beforePrint and acts
 * during printing.
 */
#include "reports/MediaLabelReport.h"

#include "environment/SharedSettings.h"
#include "record/RecordType.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPictures.h"

namespace quillon {

namespace {

const QString kKai = QStringLiteral("標楷體");
const QString kMing = QStringLiteral("細明體");

ReportLabel& caption(ReportBand& band, const QString& name, double x, double y, const QString& text)
{
    ReportLabel& l = band.addLabel(name, QRectF(x, y, 0, 0), text);
    l.setFont(kKai, 10);
    return l;
}

// The fixed part of the form; added first so the variable items paint over it.
ReportBand& buildFrame(ReportBand& band)
{
    band.addPicture(QStringLiteral("QRImage1"), QRectF(119.3, 25.1, 49.5, 49.2), stampPicture());
    band.addShape(QStringLiteral("QRShape1"), QRectF(64.8, 55.8, 60.1, 57.9), ShapeKind::Rectangle);
    // The arguments are the height of the line and then its left and right ends. Both this line
    // and QRShape2 end at 124.9 (100.3 + 24.6 and 65.4 + 59.5), which is the right edge of the
    // rectangle, 64.8 + 60.1. Moving or resizing the rectangle means changing these numbers too.
    band.addHorizontalLine(QStringLiteral("QRShape45"), 75.9, 100.3, 100.3 + 24.6);
    band.addHorizontalLine(QStringLiteral("QRShape2"), 78.8, 65.4, 65.4 + 59.5);
    band.addHorizontalLine(QStringLiteral("QRShape3"), 85.2, 108.5, 108.5 + 3.4);

    struct Fixed {
        const char* name;
        double x, y;
        const char* text;
    };
    static const Fixed captions[] = {
        {"QRLabel2", 76.2, 56.6, "年度"},
        {"QRLabel74", 67.7, 61.4, "□結算申報書"},
        {"QRLabel3", 97.1, 61.4, "□投資人資料"},
        {"QRLabel1", 67.7, 65.1, "□決算申報書"},
        {"QRLabel12", 97.1, 65.6, "□清算申報書"},
        {"QRLabel13", 67.5, 69.6, "□集團主檔報告"},
        {"QRLabel11", 97.1, 69.6, "□國別報告"},
        {"QRLabel14", 67.5, 73.3, "□附件檔"},
        {"QRLabel4", 97.1, 73.0, "□ "},
        {"QRLabel16", 101.3, 82.0, "共計  個檔案"},
        {"qrlCheckNo", 65.9, 86.3, "收件/檔案編號:"},
        {"QRLabel6", 65.9, 90.2, "統一編號:"},
        {"QRLabel7", 65.6, 96.0, "媒體遞送單位:"},
        {"QRLabel8", 65.9, 102.1, "序號:第　  片，總計:　  片"},
        {"QRLabel9", 65.9, 105.8, "產生日期:  年  月  日"},
        {"QRLabel10", 65.9, 109.5, "聯絡人:　　　  電話:"},
    };
    // The table holds narrow literals with Chinese text, so they must be decoded as UTF-8 here.
    for (const Fixed& c : captions) caption(band, QString::fromUtf8(c.name), c.x, c.y, QString::fromUtf8(c.text));
    return band;
}

ReportLabel& tick(ReportBand& band, const QString& name, double x, double y)
{
    // The mark is placed over the "□" that starts a caption: qrl1 at 67.5, 61.1 covers the box of
    // QRLabel74 at 67.7, 61.4. It must be transparent or it would hide the box under it. Move a
    // caption and its tick together.
    ReportLabel& l = band.addLabel(name, QRectF(x, y, 3.7, 4.5), QStringLiteral("v"));
    l.fontSize = 10;
    l.alignment = Qt::AlignHCenter | Qt::AlignTop;
    l.transparent = true;
    return l;
}

ReportLabel& variable(ReportBand& band, const QString& name, QRectF geometry, const QString& font, double points)
{
    ReportLabel& l = band.addLabel(name, geometry);
    l.setFont(font, points);
    l.transparent = true;
    return l;
}

} // namespace

// Members are initialised in the order the header declares them, so m_band has to stay the first
// one declared: find() can only return QRImage1 after buildFrame has added it, and the labels need
// the band to be added to.
MediaLabelReport::MediaLabelReport()
    : Report(QStringLiteral("媒體外標籤")),
      m_band(buildFrame(addBand(QStringLiteral("qrbMain"), BandKind::Title, 284.4))),
      m_stamp(*find<ReportPicture>(QStringLiteral("QRImage1"))),
      m_yearLabel(variable(m_band, QStringLiteral("QRLabYR"), QRectF(67.7, 56.6, 7.7, 3.7), kKai, 10)),
      m_finalReturnTick(tick(m_band, QStringLiteral("qrl1"), 67.5, 61.1)),
      m_dissolutionTick(tick(m_band, QStringLiteral("qrl2"), 67.5, 64.8)),
      m_banLabel(variable(m_band, QStringLiteral("qrlBAN"), QRectF(84.9, 90.2, 38.4, 3.7), kMing, 10)),
      m_businessNameLabel(variable(m_band, QStringLiteral("qrlBusinessName"), QRectF(89.2, 94.5, 35.5, 7.4), kKai, 8))
{
    paperSize = QStringLiteral("A4");
    orientation = QPageLayout::Portrait;
    leftMargin = topMargin = rightMargin = bottomMargin = 10.0;
    m_yearLabel.transparent = false;
    // The hook captures this, so it is valid only while the report exists at this address.
    m_band.beforePrint = [this](ReportBand& band, bool& printBand) { fillYear(band, printBand); };
}

void MediaLabelReport::setHeading(const RecordType& cards, bool /*printing*/, CaseKind caseType)
{
    m_businessNameLabel.caption.clear();
    m_banLabel.caption = cards.field(u"R_01").asString();
    // Both ticks are switched off first, so a second call with another case type does not leave
    // two boxes ticked. A value that matches neither case leaves both boxes empty.
    m_finalReturnTick.enabled = false;
    m_dissolutionTick.enabled = false;
    if (caseType == CaseKind::FinalReturn) m_finalReturnTick.enabled = true;
    if (caseType == CaseKind::Dissolution) m_dissolutionTick.enabled = true;
}

void MediaLabelReport::fillYear(ReportBand& /*band*/, bool& /*printBand*/)
{
    // The year is filled and then hidden: the space before "年度" stays for hand-filling.
    m_yearLabel.caption = filingYear();
    m_yearLabel.enabled = false;
}

} // namespace quillon
