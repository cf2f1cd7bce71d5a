// The delivery form: what each card fills, the print-time font sizes and the tax-office lookup.
#include "reports/DeliveryFormReport.h"

#include "FormsTestSupport.h"
#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "platform/Error.h"
#include "reports/MediaLabelReport.h"
#include "reports/PdfExport.h"
#include "reports/ReportEngine.h"
#include "reports/TaxOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Runs during static initialisation, so the environment is registered before the tests start.
// googletest takes ownership of the object and deletes it, so nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

const QString kTitle = QStringLiteral("符合規定以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表");

// A form whose tax-office lookup reads a plain table from `csv`.
void usePlainTable(DeliveryFormReport& form, const QString& csv)
{
    form.taxOfficeLookup = plainTaxOfficeLookup(csv);
}

// Builds one pipe-separated header record of 13 fields ending in CR LF. The arguments are not in
// record order: `a02` and `a03` stand before `a04` and `a05` in the record but come last here, so
// that most callers can leave them at "A" and "03". The sum starts from a QByteArray because two
// plain C strings cannot be joined with +.
QByteArray header(const char* a04, const char* a05, const char* a02 = "A", const char* a03 = "03")
{
    return QByteArray("76397250|A000000|樂筆科技股份有限公司|") + a02 + "|" + a03 + "|" + a04 + "|" + a05
           + "|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780\r\n";
}

// googletest makes a new fixture for each test, so every test has its own temporary folder,
// removed with its contents when the fixture goes. A failed write in SetUp is a fatal failure and
// keeps the test body from running without its table.
class DeliveryFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString csv;
    void SetUp() override
    {
        csv = dir.filePath("TmpTaxAdd.dat");
        ASSERT_TRUE(writeBytes(csv, kTaxOffices));
    }
};

} // namespace

TEST_F(DeliveryFormTest, WithoutAHeaderCardOnlyTheBanTitleYearAndCountAreFilled)
{
    // The filing starts straight with a first card, so the page with the header record stays empty
    // and the heading has to come from `srPageAQ1`, with false as the second argument.
    LoadedFiling filing(kFirstCard + kSecondCard);
    ASSERT_EQ(filing.data().srPageAQ0().count(), 0);
    DeliveryFormReport form;
    bool looked = false;
    // Stands in for the lookup only to record a call: without a header card there is no office
    // key, and `setHeading` must not ask for one.
    form.taxOfficeLookup = [&](const QString&, bool) {
        looked = true;
        return QString();
    };
    form.setHeading(filing.data().srPageAQ1(), false, kTitle, "2", "114");
    EXPECT_FALSE(looked);
    EXPECT_EQ(form.banLabel().caption, "76397250");
    EXPECT_EQ(form.dataNameLabel().caption, kTitle);
    EXPECT_EQ(form.dataYearLabel().caption, "114");
    EXPECT_EQ(form.recordCountLabel().caption, "2");
    EXPECT_EQ(form.totalsLabel().caption, "共計 1 片 2 件");
    for (ReportLabel* l :
         {&form.businessNameLabel(), &form.taxRegistrationLabel(), &form.taxOfficeLabel(), &form.departmentLabel(),
          &form.contactNameLabel(), &form.operatorLabel(), &form.telephoneLabel(), &form.addressLabel(), &form.faxLabel()})
        EXPECT_TRUE(l->caption.isEmpty()) << l->name.toStdString();
    EXPECT_EQ(form.originalDataMark().caption, "○原始資料");
    EXPECT_EQ(form.correctedDataMark().caption, "○更正後資料");
    EXPECT_EQ(form.mergedFileMark().caption, "□");
    EXPECT_EQ(form.mergedWithReturnMark().caption, "□");

    // The checks above read the labels' captions; from here on the prepared page itself is read,
    // which shows that the captions reach the paper.
    const ReportPageStore pages = form.prepare();
    ASSERT_EQ(pages.pageCount(), 1);
    const QStringList texts = textList(textsOf(pages, 0));
    EXPECT_TRUE(texts.contains("媒 體 檔 案 遞 送 單"));
    EXPECT_TRUE(texts.contains("76397250"));
    EXPECT_TRUE(texts.contains("共計 1 片 2 件"));
    EXPECT_FALSE(texts.contains("樂筆科技股份有限公司"));
}

TEST_F(DeliveryFormTest, HeaderCardFillsEveryCellAndTheReceivingOffice)
{
    // The two "1" values mark the original data and the merged file; the default "A" and "03" lead
    // to the office expected below.
    LoadedFiling filing(header("1", "1") + kFirstCard);
    DeliveryFormReport form;
    usePlainTable(form, csv);
    form.setHeading(filing.data().srPageAQ0(), true, kTitle, "12", "114");
    EXPECT_EQ(form.taxOfficeLabel().caption, "財政部臺北國稅局中正分局");
    EXPECT_EQ(form.originalDataMark().caption, "●原始資料");
    EXPECT_EQ(form.correctedDataMark().caption, "○更正後資料");
    EXPECT_EQ(form.mergedFileMark().caption, "■");
    EXPECT_EQ(form.mergedWithReturnMark().caption, "□");
    EXPECT_EQ(form.totalsLabel().caption, "共計 1 片 12 件");

    const ReportPageStore pages = form.prepare();
    const QList<DrawnText> drawn = textsOf(pages, 0);
    const QStringList texts = textList(drawn);
    // `contains` on a list compares whole entries, so "12" has to be drawn as an item of its own
    // and is not satisfied by the totals line, which also has a 12 in it.
    for (const char* expected :
         {"樂筆科技股份有限公司", "76397250", "●原始資料", "■", "財務部", "王小明", "李大同", "共計 1 片 12 件", "114", "12"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Wrapping items may break anywhere: their texts are checked joined.
    const QString joined = texts.join("");
    for (const char* expected : {"財政部臺北國稅局中正分局", "臺北市中正區忠孝西路一段1號", "02-23456789", "02-23456780"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(expected))) << expected;
    // The BAN is centred in its cell (90.0 + 18.5 wide), the name starts in its own.
    const DrawnText* ban = findDrawn(drawn, "76397250");
    ASSERT_TRUE(ban);
    // Positions are measured from the paper's edge: 10 mm of margin plus the cell's 90 mm. The
    // text must start between 100 and 105 mm; starting at exactly 100 would mean it was set
    // against the cell's left edge and not centred.
    EXPECT_GT(ban->atMm.x(), 10.0 + 90.0);
    EXPECT_LT(ban->atMm.x(), 10.0 + 90.0 + 5.0);
    const DrawnText* name = findDrawn(drawn, "樂筆科技股份有限公司");
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->atMm.x(), 10.0 + 28.3, 0.5);
}

TEST_F(DeliveryFormTest, DataKindAndContentKindMarks)
{
    // `a04` decides the pair of circles and `a05` the pair of boxes. The row with "1" and "2"
    // crosses the two, so a mix-up of the fields would show.
    struct Case {
        const char *a04, *a05, *tp1, *tp2, *mk1, *mk2;
    } cases[] = {
        {"2", "2", "○原始資料", "●更正後資料", "□", "■"},
        {"1", "2", "●原始資料", "○更正後資料", "□", "■"},
        {"3", "0", "○原始資料", "○更正後資料", "□", "□"}, // other values leave the fresh captions
    };
    // Each case needs a new form: values such as "3" and "0" leave the captions alone, so a form
    // used again would still carry the marks of the case before.
    for (const Case& c : cases) {
        LoadedFiling filing(header(c.a04, c.a05) + kFirstCard);
        DeliveryFormReport form;
        usePlainTable(form, csv);
        form.setHeading(filing.data().srPageAQ0(), true, kTitle, "1", "114");
        EXPECT_EQ(form.originalDataMark().caption, QString::fromUtf8(c.tp1)) << c.a04;
        EXPECT_EQ(form.correctedDataMark().caption, QString::fromUtf8(c.tp2)) << c.a04;
        EXPECT_EQ(form.mergedFileMark().caption, QString::fromUtf8(c.mk1)) << c.a05;
        EXPECT_EQ(form.mergedWithReturnMark().caption, QString::fromUtf8(c.mk2)) << c.a05;
    }
}

TEST_F(DeliveryFormTest, ReceivingOfficeKeyAndMisses)
{
    // The key is the two fields put together, "A" and "10" giving "A10". The first two offices
    // differ by a single character, so a lookup that took the wrong row would be noticed; an
    // unknown key gives an empty caption.
    struct Case {
        const char *a02, *a03, *office;
    } cases[] = {
        {"A", "10", "財政部臺北市國稅局中正分局"},
        {"A", "03", "財政部臺北國稅局中正分局"},
        {"Z", "99", ""},
    };
    for (const Case& c : cases) {
        LoadedFiling filing(header("1", "1", c.a02, c.a03) + kFirstCard);
        DeliveryFormReport form;
        usePlainTable(form, csv);
        form.setHeading(filing.data().srPageAQ0(), true, kTitle, "1", "114");
        EXPECT_EQ(form.taxOfficeLabel().caption, QString::fromUtf8(c.office)) << c.a02 << c.a03;
    }
    FixedTable table;
    defineTaxAddTable(table);
    // With false as the last argument the same key finds an office in the same table data, as the
    // decrypting test below shows, so the empty result here comes from the flag and not from the
    // key.
    EXPECT_EQ(findTaxOffice(table, csv, "A10", true), "") << "the header record type stands at its end";
    // A missing table file gives an empty name and no exception here, unlike `lookupTaxOffice`,
    // which throws when its encrypted file is gone. Either way the table must be closed again
    // afterwards.
    EXPECT_EQ(findTaxOffice(table, dir.filePath("none.csv"), "A10", false), "");
    EXPECT_FALSE(table.active());
}

TEST_F(DeliveryFormTest, PrintTimeFontSizes)
{
    DeliveryFormReport form;
    // The rows stand on both sides of the limits: a business name of 33 characters prints at 10
    // points, 34 at 8 and 53 at 6. All rows share one form, so the order matters too: the padded
    // name follows the 6 point row and must come back to 10, which shows that the handler sets the
    // size anew and does not just reduce it. That name is trimmed before it is measured, while the
    // address counts its leading blank, making 37 characters and 8 points.
    struct Case {
        ReportLabel* label;
        QString text;
        double points;
        QString printed;
    } cases[] = {
        {&form.businessNameLabel(), QString(33, u'公'), 10, QString(33, u'公')},
        {&form.businessNameLabel(), QString(34, u'公'), 8, QString(34, u'公')},
        {&form.businessNameLabel(), QString(53, u'公'), 6, QString(53, u'公')},
        {&form.businessNameLabel(), "  " + QString(33, u'公') + "  ", 10, QString(33, u'公')},
        {&form.operatorLabel(), QString(31, u'人'), 8, QString(31, u'人')},
        {&form.operatorLabel(), QString(43, u'人'), 6, QString(43, u'人')},
        {&form.contactNameLabel(), QString(20, u'名'), 10, QString(20, u'名')},
        {&form.contactNameLabel(), QString(21, u'名'), 8, QString(21, u'名')},
        {&form.departmentLabel(), QString(31, u'室'), 6, QString(31, u'室')},
        {&form.addressLabel(), QString(36, u'址'), 10, QString(36, u'址')},
        {&form.addressLabel(), QString(37, u'址'), 8, QString(37, u'址')},
        {&form.addressLabel(), QString(56, u'址'), 6, QString(56, u'址')},
        {&form.addressLabel(), " " + QString(36, u'址'), 8, " " + QString(36, u'址')}, // measured with its blanks
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.label->onPrint);
        // The handler takes the text by reference and may change it, so it gets a copy and the
        // case keeps its input.
        QString text = c.text;
        c.label->onPrint(*c.label, text);
        EXPECT_EQ(c.label->fontSize, c.points) << c.label->name.toStdString() << " " << c.text.size();
        EXPECT_EQ(text, c.printed);
    }
    EXPECT_FALSE(form.telephoneLabel().onPrint);
}

TEST_F(DeliveryFormTest, LookupDecryptsTheTableBesideTheProgram)
{
    // The path ends in a slash because the file names are appended to it directly.
    const QString program = dir.filePath("E") + "/";
    ASSERT_TRUE(QDir().mkpath(program));
    const QString plain = program + "TaxAdd.csv";
    ASSERT_TRUE(writeBytes(plain, kTaxOffices));
    // Encrypts the plain table under the name the lookup expects, with the program's own password
    // and file kind. The lookup below can then find the office only by decrypting with the same
    // settings.
    cryptFile(plain, program + kTaxAddFileName, crypto_settings::dataFilePassword(), CryptDirection::Encrypt,
              DataFileKind(kTaxAddCryptKind));
    ASSERT_TRUE(QFileInfo::exists(program + kTaxAddFileName));

    FixedTable table;
    defineTaxAddTable(table);
    EXPECT_EQ(lookupTaxOffice(table, program, "A10", false), "財政部臺北市國稅局中正分局");
    EXPECT_TRUE(QFileInfo::exists(program + kTmpTaxAddFileName)); // left for the next lookup
    EXPECT_FALSE(table.active());

    // The decrypted copy of the first lookup is still in the folder, yet it must not stand in for
    // the missing encrypted table: the lookup has to throw, and to leave the table closed when it
    // does.
    QFile::remove(program + kTaxAddFileName);
    EXPECT_THROW(lookupTaxOffice(table, program, "A10", false), Error);
    EXPECT_FALSE(table.active());
}

// The label and the form as the print dialog exports them, checked by a real PDF reader.
// QUILLON_FORMS_OUT keeps the files (scripts/render-forms renders them to PNG).
namespace {

// The page at 254 dpi: ten pixels a millimetre.
QImage renderAt254Dpi(const ReportPageStore& pages)
{
    // One inch is 25.4 mm, so ten pixels a millimetre is 254 dpi; an A4 page of 210 x 297 mm
    // becomes 2100 x 2970 pixels.
    const QSizeF mm = pages.pageSizeMm();
    // Eight-bit grey keeps one byte a pixel, which `inkAround` relies on when it reads a row as
    // plain brightness values. A new QImage holds undefined pixels, so it has to be filled with
    // white before anything is drawn.
    QImage image(qRound(mm.width() * 10), qRound(mm.height() * 10), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawReportPage(painter, pages, 0, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

struct Ink {
    int inside = 0, outside = 0;
};

// Ink pixels inside and outside `boxMm` (paper millimetres, widened by a pixel for the
// anti-aliased edge).
Ink inkAround(const QImage& image, const QRectF& boxMm)
{
    // Millimetres become pixels, with one pixel added on each side: a box from 10 to 30 mm covers
    // 99 to 301.
    const QRectF box(boxMm.left() * 10 - 1, boxMm.top() * 10 - 1, boxMm.width() * 10 + 2, boxMm.height() * 10 + 2);
    Ink ink;
    // Rows are fetched one by one because a QImage may pad its scan lines. A pixel darker than 224
    // counts as ink, so the faintest grey of smoothed edges is taken for paper, and its centre
    // decides which side of the box it is on.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 224) ++(box.contains(QPointF(x + 0.5, y + 0.5)) ? ink.inside : ink.outside);
    }
    return ink;
}

} // namespace

TEST_F(DeliveryFormTest, EveryLabelKeepsItsTextInsideItsBoxAtTheLongestValues)
{
    // Each field at the full length its layout allows, in full-width characters.
    const auto full = [](int n, char16_t c) { return QString(n, QChar(c)).toUtf8(); };
    // The lengths count characters, not bytes; each of these takes three bytes in UTF-8. The check
    // on the operator's 30 characters below makes sure that the long values came through the
    // reading whole, since shortened ones would make the box checks too easy.
    LoadedFiling filing("76397250|A000000|" + full(30, u'營') + "|A|03|1|1|" + full(30, u'組') + "|" + full(30, u'姓') + "|"
                        + full(30, u'操') + "|" + full(20, u'電') + "|" + full(50, u'址') + "|" + full(20, u'傳') + "\r\n"
                        + kFirstCard);
    DeliveryFormReport form;
    usePlainTable(form, csv);
    form.setHeading(filing.data().srPageAQ0(), true, kTitle, "9999999", "114");
    ASSERT_EQ(form.operatorLabel().caption.size(), 30);

    // One label at a time: in its own box, and in a box tall enough for anything, which
    // shows whether the box cut any of its text off.
    const double left = form.leftMargin, top = form.topMargin;
    int checked = 0;
    for (const auto& item : form.band().items()) {
        auto* label = dynamic_cast<ReportLabel*>(item.get());
        // Labels sized to their text and the cells left for hand-filling have no box to keep.
        if (!label || label->geometry.width() <= 0 || label->geometry.height() <= 0 || label->caption.isEmpty()) continue;
        // Leaves just this label switched on, so all ink on the page is its own and any ink
        // outside the box is text running over. Each round sets the flag on every item, which also
        // switches the next label on again.
        for (const auto& other : form.band().items()) other->enabled = other.get() == label;
        // Geometry is relative to the margins while `inkAround` expects paper millimetres, hence
        // the shift.
        const QRectF box = label->geometry.translated(left, top);
        const Ink inBox = inkAround(renderAt254Dpi(form.prepare()), box);

        const QRectF geometry = label->geometry;
        const Qt::Alignment alignment = label->alignment;
        // Measures the same text with 150 mm of height. Only the vertical alignment is changed, to
        // the top, so that the text starts at the box's upper edge and runs down; the horizontal
        // part is kept so that the lines lie as before.
        label->geometry.setHeight(150);
        label->alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        const Ink unbounded = inkAround(renderAt254Dpi(form.prepare()), label->geometry.translated(left, top));
        label->geometry = geometry;
        label->alignment = alignment;

        EXPECT_EQ(inBox.outside, 0) << label->name.toStdString();
        EXPECT_GT(inBox.inside, 0) << label->name.toStdString();
        // A label that shrinks to fit prints larger in a taller box; the next test has it.
        if (label->shrinkToPoints <= 0) {
            // Lost lines show up as missing ink. The two per cent leave room for edge pixels that
            // fall differently when the text sits at another height: with 1000 ink pixels in the
            // tall box, at least 980 must be in the real one.
            EXPECT_GE(inBox.inside, unbounded.inside * 0.98) << label->name.toStdString() << " is cut off";
        }
        ++checked;
    }
    // Guards against a loop that passes because its filter skipped nearly every label.
    EXPECT_GE(checked, 20);
}

// The operator and the receiving office at their longest shrink until the whole value fits
// its box, clear of the rule below: the last character is painted and no line is cut.
TEST_F(DeliveryFormTest, TheOperatorAndTheTaxOfficeFitTheirBoxesWhole)
{
    const QString office = QString(24, u'國') + QString(20, u'局');
    // Full-width characters, wide Latin letters and a mix of both are tried because they differ in
    // width and in where a line may break. The first office name is 44 characters long, the second
    // an ordinary one.
    const struct {
        const char* name;
        QString value;
    } cases[] = {
        {"qrlOP", QString(30, u'操')},
        {"qrlOP", QString(30, u'W')},
        {"qrlOP", QString(29, u'操') + QStringLiteral("W")},
        {"qrlTaxArea", office},
        {"qrlTaxArea", QStringLiteral("財政部臺北國稅局中正分局")},
    };
    const double left = 10, top = 10;
    for (const auto& c : cases) {
        // A new form for each case, since `inkOf` overwrites the label's caption and removes its
        // print handler.
        DeliveryFormReport form;
        ReportLabel* label = form.find<ReportLabel>(QString::fromUtf8(c.name));
        ASSERT_NE(label, nullptr) << c.name;
        for (const auto& other : form.band().items()) other->enabled = other.get() == label;
        // Prints the label alone with the given text and counts its ink. The handler is removed so
        // that it cannot choose a font size by text length; the fit then rests on the label's own
        // settings. The caption stays set after the call, which the next rendering depends on.
        auto inkOf = [&](const QString& text) {
            label->caption = text;
            label->onPrint = nullptr;
            return inkAround(renderAt254Dpi(form.prepare()), label->geometry.translated(left, top));
        };
        const Ink whole = inkOf(c.value);
        EXPECT_EQ(whole.outside, 0) << c.name;
        // Clear of the rule along the box's bottom edge.
        const QRectF box = label->geometry.translated(left, top);
        // Renders the whole value once more, so this must come before `inkOf` sets the shorter
        // text. The box ends 0.25 mm higher, which is 2.5 pixels; less the pixel `inkAround` adds,
        // the text has to stay 1.5 pixels above the bottom edge.
        const Ink aboveRule = inkAround(renderAt254Dpi(form.prepare()), box.adjusted(0, 0, 0, -0.25));
        EXPECT_EQ(aboveRule.outside, 0) << c.name;
        // The value's last character is on the page: without it there is less ink.
        const Ink shorter = inkOf(c.value.chopped(1));
        EXPECT_LT(shorter.inside, whole.inside) << c.name << " drops its end";
    }
}

TEST_F(DeliveryFormTest, ExportedFormsRenderInAPdfReader)
{
    QString out = qEnvironmentVariable("QUILLON_FORMS_OUT");
    // Without the variable the files go into the test's temporary folder and disappear with it.
    if (out.isEmpty()) out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    PdfExportEnvironment env;
    env.workingFolder = dir.filePath("work") + "/";

    LoadedFiling withHeader(header("2", "2") + kFirstCard);
    LoadedFiling withoutHeader(kFirstCard + kSecondCard);
    MediaLabelReport label;
    // The media label takes its heading from `srPageAQ1` even though this filing has a header
    // card; the delivery form below takes the header record of the same filing.
    label.setHeading(withHeader.data().srPageAQ1(), false, CaseKind::FinalReturn);
    DeliveryFormReport form;
    usePlainTable(form, csv);
    form.setHeading(withHeader.data().srPageAQ0(), true, kTitle, "1", "114");
    DeliveryFormReport bare;
    bare.setHeading(withoutHeader.data().srPageAQ1(), false, kTitle, "2", "114");

    // The reports are held through their common base, so the label and both forms, with and
    // without a header card, go through the same export and the same checks.
    const struct {
        Report* report;
        const char* file;
    } outputs[] = {{&label, "label.pdf"}, {&form, "delivery.pdf"}, {&bare, "delivery-no-header.pdf"}};
    for (const auto& o : outputs) {
        const QString pdf = out + "/" + o.file;
        ASSERT_TRUE(exportReportToPdf(o.report->prepare(), pdf, {}, false, env));
        // PDF sizes are in points of 1/72 inch, so 210 x 297 mm rounds to 595 x 842. Comparing
        // with a list of one entry also fails if a second page appears.
        EXPECT_EQ(pdfPageSizes(pdf), QStringList{"595 x 842"}) << o.file; // one A4 page
        expectPageLook(pdf, 1, {}, {.dpi = 30, .minInk = 6});
    }
}
