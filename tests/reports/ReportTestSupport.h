#pragma once
// Shared pieces of the report tests: the font substitution every test executable needs, and a
// fixture with a working folder and scripted seams for the PDF export.
#include "reports/PdfExport.h"
#include "reports/ReportEngine.h"

#include "support/FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {

struct ReportFontsEnvironment : ::testing::Environment {
    void SetUp() override { installFontSubstitutions(); }
};
inline const auto* const kReportFontsEnvironment = ::testing::AddGlobalTestEnvironment(new ReportFontsEnvironment);

class ExportFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeSeams fake;
    PdfExportEnvironment env;

    void SetUp() override
    {
        env.workingFolder = dir.filePath(QStringLiteral("Temp/"));
        env.boxes = &fake;
        env.shell = &fake;
    }
    QString imageFolder() const { return env.workingFolder + QStringLiteral("c01PDF/"); }
};

// When QUILLON_RENDER_DIR is set (scripts/render-reports), a produced PDF is kept there as `name`.
inline void keepForLooking(const QString& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUILLON_RENDER_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(pdf, folder + QLatin1Char('/') + name);
}

} // namespace quillon::test
