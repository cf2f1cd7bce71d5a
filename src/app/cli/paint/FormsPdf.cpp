/*
 * Runs `forms`: drives the print dialog's job without a window and leaves its PDF at OUT. The
 * arguments become a FormsOptions, which FormsSeams holds by reference to answer what the job
 * would ask a user. The job writes into a temporary folder beside OUT, and the last PDF it lists
 * is moved into place once printing is over. Usage mistakes travel as exceptions to
 * runFormsCommand, while other failures end writeForms early with a message.
 */
#include "FormsPdf.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "QuietSeams.h"
#include "Terminal.h"
#include "Usage.h"

#include "environment/FolderLayout.h"
#include "environment/OutputStaging.h"
#include "platform/OutputFile.h"
#include "platform/FileTexts.h"
#include "platform/SystemSeams.h"
#include "reports/PrintJob.h"
#include "verify/FilingModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace quillon::cli {
namespace {

const char* const kFormsHelp = "usage: quillon-cli forms FILE --label|--delivery|--all --pdf OUT\n"
                               "                         [--case final|dissolution] [--password-stdin] [--van-stdin]\n"
                               "\n"
                               "Writes the media label, the delivery form, or both in one file, as the print dialog's\n"
                               "protected PDF. --case chooses the kind of return (final, the default, or dissolution).\n"
                               "--password-stdin protects the PDF with a password (8 to 10 letters or digits) read from\n"
                               "standard input; without it the PDF opens without one. A sealed FILE takes the VAN on the\n"
                               "terminal or, with --van-stdin, from standard input; when both are read from standard input\n"
                               "the VAN is the first line and the password the second.\n"
                               "Exit status: 0 written, 2 wrong usage, 3 the file could not be read or the PDF not written.\n";

struct FormsOptions {
    QString file;
    QString which; // RptP03A4, RptP04A4, All
    QString out;
    CaseKind caseType = CaseKind::FinalReturn;
    bool passwordStdin = false;
    bool vanStdin = false;
};

// Empty when help was printed.
std::optional<FormsOptions> parse(const QStringList& args)
{
    CommandLine line(QStringLiteral("forms"), kFormsHelp);
    for (const char* flag : {"label", "delivery", "all", "password-stdin", "van-stdin"}) line.addFlag({QLatin1String(flag)});
    line.addValue({QStringLiteral("pdf")}, QStringLiteral("OUT"));
    line.addValue({QStringLiteral("case")}, QStringLiteral("final|dissolution"));
    if (!line.parse(args)) return std::nullopt;

    FormsOptions o;
    const struct {
        const char* flag;
        const QString& report;
    } kinds[] = {{"label", kRptP03A4}, {"delivery", kRptP04A4}, {"all", kRptAll}};
    // The first kind found fills `which`, so a second is refused: with --label --all, label sets
    // it and all finds it taken. None at all is caught further down.
    for (const auto& k : kinds) {
        if (!line.isSet(QLatin1String(k.flag))) continue;
        if (!o.which.isEmpty()) throw UsageError(QStringLiteral("forms: give one of --label, --delivery, --all"));
        o.which = k.report;
    }
    o.out = line.value(QStringLiteral("pdf"));
    o.passwordStdin = line.isSet(QStringLiteral("password-stdin"));
    o.vanStdin = line.isSet(QStringLiteral("van-stdin"));
    // Without --case the default FinalReturn stays. The match is exact, so `Final` is refused.
    if (line.isSet(QStringLiteral("case"))) {
        const QString c = line.value(QStringLiteral("case"));
        if (c == QLatin1String("final")) o.caseType = CaseKind::FinalReturn;
        else if (c == QLatin1String("dissolution")) o.caseType = CaseKind::Dissolution;
        else throw UsageError(QStringLiteral("forms: --case is final or dissolution"));
    }
    const QStringList files = line.positional();
    if (files.size() > 1) throw UsageError(QStringLiteral("forms: one FILE only"));
    if (files.isEmpty()) throw UsageError(QStringLiteral("forms: no FILE given"));
    o.file = files[0];
    if (o.which.isEmpty()) throw UsageError(QStringLiteral("forms: give one of --label, --delivery, --all"));
    if (o.out.isEmpty()) throw UsageError(QStringLiteral("forms: --pdf OUT is needed"));
    return o;
}

// The answers of the print dialog's seams: the chosen file, the VAN and the PDF password
// from standard input or the terminal, everything shown to the user on standard error.
class FormsSeams final : public FileDialogs,
                         public Prompts,
                         public Notices,
                         public ErrorListView,
                         public Printers,
                         public SettingsStore {
public:
    FormsSeams(const FormsOptions& o, QString outputFolder) : m_o(o), m_outputFolder(std::move(outputFolder)) {}

    // The pointers lead to this object and its members, so it must outlive every user of the
    // Seams, just as the options it refers to must outlive it.
    Seams seams()
    {
        Seams s;
        s.boxes = &m_boxes;
        s.files = this;
        s.prompts = this;
        s.notices = this;
        s.errorList = this;
        s.shell = &m_shell;
        s.store = this;
        s.printers = this;
        s.clock = &m_clock;
        return s;
    }

    std::optional<QString> openFile(const FileDialogRequest&) override { return m_o.file; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> askVan() override
    {
        // Each read takes the next line of standard input, so with both options the job has to ask
        // for the VAN before the password.
        if (m_o.vanStdin) return readStdinLine();
        // Piped input without --van-stdin is not read for a VAN: the user is told that one is
        // needed and the request ends without an answer.
        if (!stdinIsTerminal()) {
            complain(vanNeededText());
            return std::nullopt;
        }
        return askHidden(QStringLiteral("VAN for %1: ").arg(visible(m_o.file)));
    }
    // The password dialog's rule: 8 to 10 letters or digits. Anything else cancels.
    std::optional<QString> askPdfPassword() override
    {
        // No password wanted is an empty answer, not a missing one: nullopt would cancel.
        if (!m_o.passwordStdin) return QString();
        const std::optional<QString> password = readStdinLine(QStringLiteral("the PDF password"));
        static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9]{8,10}$"));
        // A failed read and a wrong password end alike: `abcd123` has 7 characters and is refused,
        // `abcd1234` has 8 and passes.
        if (!password || !rule.match(*password).hasMatch()) {
            complain(QStringLiteral("the PDF password must be 8 to 10 letters or digits"));
            return std::nullopt;
        }
        return password;
    }
    void showMessageBoard(const QString& text) override { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }
    void showWait(const QString&) override {}
    void hideWait() override {}
    void showErrorList(const QString&, const QString&) override {}
    QStringList printerNames() override { return {QStringLiteral("PDF")}; }

    // The output folder of this run only: the PDF is written there, then moved to OUT.
    bool keyExists(const QString&) override { return true; }
    // Only VUploadPath has a value, which steers the PDF into the staging folder. Other names read
    // as unset, and writeString drops what it is given, so no setting outlasts the run.
    std::optional<QString> readString(const QString&, const QString& name) override
    {
        if (name == QLatin1String("VUploadPath")) return m_outputFolder;
        return std::nullopt;
    }
    void writeString(const QString&, const QString&, const QString&) override {}

private:
    const FormsOptions& m_o;
    QString m_outputFolder;
    QuietBoxes m_boxes;
    NoOpenShell m_shell;
    SystemClock m_clock;
};

int writeForms(const QStringList& args)
{
    const std::optional<FormsOptions> parsed = parse(args);
    if (!parsed) return code(ExitStatus::Clean);
    const FormsOptions& o = *parsed;
    if (const auto problem = inputFileProblem(o.file)) return failed(*problem);
    // Done before the new folder is made, so that this run's own staging cannot be among what is
    // removed.
    removeStaleOutputStaging(QFileInfo(o.out).absolutePath());
    // Staging sits in OUT's own folder so that the final move can be a rename within one file
    // system. For OUT `out/a.pdf` it is a folder such as `out/.quillon-forms-Ab12Cd`, which this
    // object deletes with its contents when the function ends.
    QTemporaryDir staging(QDir(QFileInfo(o.out).absolutePath()).filePath(QStringLiteral(".quillon-forms-XXXXXX")));
    if (!staging.isValid()) return failed(cannotWriteBesideText(o.out));

    // Declaration order matters: locals end in reverse, so the job and the data go before the
    // seams they point to, and the staging folder goes after all three.
    FormsSeams seams(o, withTrailingSeparator(staging.path()));
    FilingModule data(nullptr, seams.seams().boxes);
    PrintJob job(seams.seams(), data);
    job.options.caseType = o.caseType;
    job.options.prnType = OutputKind::Pdf;
    job.options.pdfPassWd = o.passwordStdin ? 0 : 1;
    // The page images of this run only, as the PDF itself: another run at the same time
    // would write its own pages over them in the program's shared working folder.
    job.pdfEnvironment.workingFolder = withTrailingSeparator(staging.path());
    // A report that fails is said with its cause (the file a full disk could not take).
    job.onReportFailed = [](const QString& message) { complain(message); };
    // The job is taken through the dialog's own order: show, open, print. A file that does not
    // load ends the run before anything is printed.
    job.formShow();
    if (!job.openFileBtnClick(o.file)) return failed(QStringLiteral("%1 could not be loaded").arg(o.file));
    job.printCommand(o.which);
    // Success is judged by the files the job lists. The check also guards last(), which must not
    // be called on an empty list.
    if (job.writtenFiles().isEmpty()) return failed(QStringLiteral("no PDF was written"));
    const QString written = job.writtenFiles().last();
    // OUT, or a link planted at its name, is replaced in one step; a link is never followed.
    if (!moveIntoPlace(written, o.out)) return failed(cannotWriteFileText(o.out));
    return code(ExitStatus::Clean);
}

} // namespace

int runFormsCommand(const QStringList& args)
{
    // The try covers the whole run, not just the parsing, since standard input is read only when
    // the job asks for the VAN or the password.
    try {
        return writeForms(args);
    } catch (const LineTooLong& e) {
        return failed(QString::fromStdString(e.what()));
    } catch (const UsageError& e) { // as the tool's dispatcher says it
        complain(QString::fromStdString(e.what()));
        return code(ExitStatus::Usage);
    }
}

} // namespace quillon::cli
