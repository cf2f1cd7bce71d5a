// Exports the delivery form (filled from the clean sample filing) and a ten-page error list as
// protected PDF and, in the same run, lets poppler render each produced PDF back to PNG at
// 288 dpi (`pdftoppm -r 288 -png`, about the resolution of the page pictures). Prints the
// times, their ratio, the time per page and the file size per page.
//   reports_pdf_bench [rounds] [source folder, for the sample filing] [folder to keep the PDFs in]
#include "reports/DeliveryFormReport.h"
#include "reports/ErrorListReport.h"
#include "reports/PdfExport.h"
#include "reports/ReportEngine.h"
#include "verify/ErrorListText.h"
#include "verify/FilingModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillon;

namespace {

// An error list of blocks of two lines, long enough for ten pages.
QStringList errorListLines(int blocks)
{
    // Block 100 gets the code AQ00, since the code is i % 100 padded to two digits, while the
    // running number stays 100. The second arg() fills all three %2 places at once, so a block's
    // two lines name the same record.
    QString body;
    for (int i = 1; i <= blocks; ++i)
        body += QStringLiteral(" 《AQ%1》 第%2筆 技術或智慧財產權之作價金額不得小於零，請查明後更正。\r\n"
                               "　　　　　　　12345678|01|%2|114|專利權|發明專利第%2號|1000000\r\n")
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i);
    const ErrorListFrame frame{QStringLiteral("114"), QStringLiteral("12345678"), QStringLiteral(".C01"),
                               QStringLiteral("115.00 1150415"), QStringLiteral("114/06/05")};
    return errorListBodyLines(frameErrorList(body, QStringLiteral("2"), blocks, frame));
}

// Finds the length by trial: 300 blocks (600 body lines) are laid out first, then 305, 310 and so
// on, each in a fresh report, until one has at least ten pages. The loop has no upper limit, so it
// relies on the page count growing with the list.
QStringList tenPageList()
{
    for (int blocks = 300;; blocks += 5) {
        ErrorListReport report;
        report.setErrData(errorListLines(blocks));
        if (report.prepare().pageCount() >= 10) return errorListLines(blocks);
    }
}

// Stands in for both the message boxes and the shell, so an export never waits for a user.
// Questions are answered with no, and opening a file or starting a program reports success without
// doing anything.
struct Quiet final : MessageBoxes, Shell {
    void showInfo(const QString&, const QString&) override {}
    void showError(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    bool askOKCancel(const QString&, const QString&) override { return false; }
    void showApplicationError(const QString&) override {}
    bool open(const QString&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, whose constructor picks the platform plugin. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    // atoi gives 0 for text that is no number; at least one round is needed because the averages
    // below divide by the round count.
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 3;

    const QString keep = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // Deleted with everything in it when main returns, so the PDFs outlast the run only through
    // the keep folder.
    QTemporaryDir dir;
    Quiet quiet;
    PdfExportEnvironment env;
    env.workingFolder = dir.filePath(QStringLiteral("Temp/"));
    env.boxes = &quiet;
    env.shell = &quiet;

    // One report exported `rounds` times, each produced PDF rendered by poppler.
    auto measure = [&](const char* name, Report& report) {
        // Every round writes to this same path, so the size printed and the copy kept are those of
        // the last round.
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(name)));
        qint64 prepareNs = 0, exportNs = 0, renderNs = 0;
        int pages = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            const ReportPageStore store = report.prepare();
            prepareNs += t.nsecsElapsed();
            pages = store.pageCount();
            t.restart();
            // The password has to match the one given to pdftoppm with -upw below, or the
            // rendering fails.
            exportReportToPdf(store, pdf, QStringLiteral("password"), false, env);
            exportNs += t.nsecsElapsed();

            // Restarted before the process exists, so poppler's time includes program start and
            // writing the PNG files.
            t.restart();
            QProcess poppler;
            poppler.start(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-upw"), QStringLiteral("password"), QStringLiteral("-r"), QStringLiteral("288"),
                           QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
            // Waits up to ten minutes; a pdftoppm that cannot be started also ends up here.
            if (!poppler.waitForFinished(600000) || poppler.exitCode() != 0) {
                std::fprintf(stderr, "pdftoppm failed\n");
                return false;
            }
            renderNs += t.nsecsElapsed();
        }
        // Turns a sum of nanoseconds into milliseconds per round: 600,000,000 ns over 3 rounds
        // gives 200 ms.
        const double ms = 1e-6 / rounds;
        const double size = double(QFileInfo(pdf).size());
        std::printf("%s: %d pages, %d rounds\n", name, pages, rounds);
        std::printf("  prepare:              %8.1f ms\n", prepareNs * ms);
        std::printf("  export protected PDF: %8.1f ms  (%.1f ms/page)\n", exportNs * ms, exportNs * ms / pages);
        std::printf("  pdftoppm -r 288 -png: %8.1f ms  (%.1f ms/page)\n", renderNs * ms, renderNs * ms / pages);
        std::printf("  ratio export/pdftoppm: %.2f\n", double(exportNs) / double(renderNs));
        std::printf("  file size: %.0f KiB  (%.1f KiB/page)\n", size / 1024, size / 1024 / pages);
        if (!keep.isEmpty()) {
            const QString kept = QDir(keep).filePath(QFileInfo(pdf).fileName());
            // QFile::copy does not overwrite, so a PDF left by an earlier run has to go first.
            QFile::remove(kept);
            QFile::copy(pdf, kept);
        }
        return true;
    };

    const QString source = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    FilingModule filing;
    const QString sample = source + QStringLiteral("/samples/clean/76397250.C01");
    QFile sampleFile(sample);
    if (!sampleFile.open(QIODevice::ReadOnly)
        || filing.loadFiling(sampleFile.readAll(), sample, QStringLiteral("76397250")) != LoadOutcome::Loaded) {
        std::fprintf(stderr, "run from the source folder (or name it): samples/clean/76397250.C01 did not load\n");
        return 1;
    }
    DeliveryFormReport delivery;
    // A fixed answer whatever the arguments, so no real lookup enters the timing.
    delivery.taxOfficeLookup = [](const QString&, bool) { return QStringLiteral("財政部臺北國稅局中正分局"); };
    delivery.setHeading(filing.srPageAQ0(), true,
                        QStringLiteral("符合規定以技術或享有所有權之智慧財產權作價入股選擇緩課申報明細表"),
                        QString::number(filing.srPageAQ2().count()), QStringLiteral("114"));
    if (!measure("delivery form", delivery)) return 1;

    ErrorListReport list;
    // The trial layouts happen here, before measure starts its timers.
    list.setErrData(tenPageList());
    if (!measure("error list", list)) return 1;
    return 0;
}
