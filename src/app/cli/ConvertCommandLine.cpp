/*
 * Runs the convert subcommand: it checks the arguments and the input, clears old staging files
 * beside OUT, and leaves the conversion itself to convertFileToUtf8().
 */
#include "ConvertCommandLine.h"

#include "CommandLine.h"
#include "InputFile.h"
#include "Usage.h"

#include "Utf8Conversion.h"

#include "environment/OutputStaging.h"

#include <QFileInfo>

#include <cstdio>

namespace quillon::cli {
namespace {

const char* const kHelp = "usage: quillon-cli convert IN OUT\n"
                          "Writes IN as UTF-8 without a byte-order mark into OUT (which may be IN): a byte-order mark\n"
                          "is removed, code page 950 text is converted, UTF-8 is copied as it is. A file that is\n"
                          "neither is left alone, and OUT is replaced only when the whole new content was written.\n"
                          "Exit status: 0 done, 2 wrong usage, 3 failed or not text.\n";

} // namespace

int ConvertCommandLine::run(const QStringList& args)
{
    CommandLine line(QStringLiteral("convert"), kHelp);
    // Help was asked for and is already printed, which counts as success.
    if (!line.parse(args)) return code(ExitStatus::Clean);
    const QStringList io = line.positional();
    if (io.size() != 2) throw UsageError(QStringLiteral("convert: needs IN and OUT"));
    // Checked before OUT's folder is touched, so an unusable IN changes nothing there.
    if (const auto problem = inputFileProblem(io[0])) return failed(*problem);
    // The folder is taken from OUT's absolute path, so a bare file name means the current
    // directory.
    removeStaleOutputStaging(QFileInfo(io[1]).absolutePath());
    const Utf8ConversionReport report = convertFileToUtf8(io[0], io[1]);
    if (!report.succeeded()) return failed(report.message);
    // The report goes to standard error, leaving standard output empty.
    std::fprintf(stderr, "%s\n", visible(report.message).toLocal8Bit().constData());
    return code(ExitStatus::Clean);
}

} // namespace quillon::cli
