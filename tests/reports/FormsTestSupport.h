#pragma once
// Shared by the tests of the label, the delivery form and the print job: a loaded filing, the
// texts a prepared page draws, and the tax-office rows used everywhere.
#include "PdfClients.h"
#include "reports/ReportEngine.h"
#include "reports/TaxOffice.h"
#include "support/TestFiles.h"
#include "verify/FilingModule.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTextItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon::test {

inline const QByteArray kHeaderCard =
    "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780\r\n";
inline const QByteArray kFirstCard = "76397250|0000001|1|01|低功耗感測晶片專利|經授字第11400012345號|113|1|114\r\n";
inline const QByteArray kSecondCard = "76397250|0000002|1|02|影像壓縮演算法專門技術|經授字第11400012346號|114|2|114\r\n";
inline const QByteArray kTaxOffices = "A03,財政部臺北國稅局,臺北市中正區中華路一段2號,中正分局,10066,00\r\n"
                                      "A10,財政部臺北市國稅局,臺北市中正區忠孝西路一段100號,中正分局,10041,00\r\n";

// The layouts' font names mapped to the installed fonts, once per test program.
struct FontsEnvironment : ::testing::Environment {
    void SetUp() override { installFontSubstitutions(); }
};

// The tax-office lookup of the delivery form over a plain table file (no decryption).
inline std::function<QString(const QString&, bool)> plainTaxOfficeLookup(const QString& csv)
{
    return [csv](const QString& key, bool headerAtEnd) {
        FixedTable table;
        defineTaxAddTable(table);
        return findTaxOffice(table, csv, key, headerAtEnd);
    };
}

// A filing written to a temporary folder and loaded into a filing data module.
class LoadedFiling {
public:
    explicit LoadedFiling(const QByteArray& lines, const QString& ban = QStringLiteral("76397250"))
        : m_data(std::make_unique<FilingModule>())
    {
        const QString path = m_dir.filePath(ban + QStringLiteral(".C01"));
        EXPECT_TRUE(writeBytes(path, lines));
        // Loaded as the print dialog loads: whatever the verdict, the cards stay.
        if (m_data->loadFiling(lines, path, ban) != LoadOutcome::Loaded) {
            m_data->sfC01().setDataFileName(path);
            m_data->clear();
            m_data->sfC01().execute();
        }
        for (RecordType* r : {&m_data->srPageAQ0(), &m_data->srPageAQ1()})
            if (r->count() > 0) r->first();
    }
    FilingModule& data() { return *m_data; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FilingModule> m_data;
};

struct DrawnText {
    QString text;
    QPointF atMm; // baseline start, millimetres from the paper's top-left corner
    double pixelSize = 0;
};

// A paint device that keeps the texts drawn on it, with their places.
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(double dpi) : m_engine(this), m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 100000;
        case PdmHeight: return 100000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(m_dpi);
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform) m_transform = s.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            const QPointF px = m_transform.map(p);
            m_owner->texts.append({ti.text(), px / (m_owner->m_dpi / 25.4), ti.font().pixelSize() * m_transform.m22()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_owner;
        QTransform m_transform;
    };
    mutable Engine m_engine;
    double m_dpi;
};

// The texts drawn on page `index`, the page drawn at 1/100 mm a unit.
inline QList<DrawnText> textsOf(const ReportPageStore& pages, int index)
{
    TextRecorder recorder(2540.0);
    QPainter painter(&recorder);
    drawReportPage(painter, pages, index, QRectF(QPointF(0, 0), pages.pageSizeMm() * 100.0));
    painter.end();
    return recorder.texts;
}

inline QStringList textList(const QList<DrawnText>& texts)
{
    QStringList out;
    for (const auto& t : texts) out.append(t.text);
    return out;
}

// The drawn text with exactly that content, or null.
inline const DrawnText* findDrawn(const QList<DrawnText>& texts, const QString& text)
{
    for (const auto& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

} // namespace quillon::test
