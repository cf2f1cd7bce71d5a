/*
 * Picks what one run of the tool does from its first argument and turns the outcome into the exit
 * status. Help and version are answered here; another word is looked up as a subcommand, which
 * gets the remaining arguments and returns the status. Usage errors thrown on the way end here as
 * one line on standard error.
 */
#include "ToolCommandLine.h"

#include "ConvertCommandLine.h"
#include "DatafileCommandLine.h"
#include "DecryptCommandLine.h"
#include "EncryptCommandLine.h"
#include "FormsCommandLine.h"
#include "Terminal.h"
#include "Usage.h"
#include "VerifyCommandLine.h"

#include "environment/VersionInfo.h"

#include <cstdio>
#include <memory>

namespace quillon::cli {
namespace {

const char* const kHelp = "usage: quillon-cli COMMAND [OPTIONS] ...\n"
                          "\n"
                          "Commands:\n"
                          "  verify     verify filing files (.C01) as the desktop program does\n"
                          "  decrypt    decrypt a sealed filing with the company's VAN\n"
                          "  encrypt    seal a plain filing with the company's VAN\n"
                          "  datafile   protect or open the program's data files (c01.dat, TaxAdd.dat)\n"
                          "  forms      write the media label and the delivery form as PDF\n"
                          "  convert    rewrite a text file as UTF-8 without a byte-order mark\n"
                          "\n"
                          "quillon-cli COMMAND --help tells more; quillon-cli --version shows the version record.\n";

// Names match exactly, case included. The caller owns the new object; null means an unknown name,
// which runTool() reports as wrong usage.
std::unique_ptr<Subcommand> subcommandNamed(const QString& name)
{
    if (name == QLatin1String("verify")) return std::make_unique<VerifyCommandLine>();
    if (name == QLatin1String("decrypt")) return std::make_unique<DecryptCommandLine>();
    if (name == QLatin1String("encrypt")) return std::make_unique<EncryptCommandLine>();
    if (name == QLatin1String("datafile")) return std::make_unique<DatafileCommandLine>();
    if (name == QLatin1String("forms")) return std::make_unique<FormsCommandLine>();
    if (name == QLatin1String("convert")) return std::make_unique<ConvertCommandLine>();
    return nullptr;
}

void printVersion()
{
    std::fputs(versionRecord(QStringLiteral("quillon-cli")).toUtf8().constData(), stdout);
}

} // namespace

int runTool(QStringList args)
{
    // Help nobody asked for goes to standard error with the usage status, so it does not mix with
    // output a script collects; --help prints the same text to standard output with status 0.
    if (args.isEmpty()) {
        std::fputs(kHelp, stderr);
        return code(ExitStatus::Usage);
    }
    const QString& first = args[0];
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        std::fputs(kHelp, stdout);
        return code(ExitStatus::Clean);
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-V")) {
        printVersion();
        return code(ExitStatus::Clean);
    }
    // Takes the name out of args, so `first`, a reference into that list, must not be used from
    // here on.
    const QString command = args.takeFirst();
    try {
        const std::unique_ptr<Subcommand> subcommand = subcommandNamed(command);
        if (!subcommand) throw UsageError(QStringLiteral("unknown command %1 (try --help)").arg(command));
        return subcommand->run(args);
    } catch (const LineTooLong& e) { // input the tool cannot take, not wrong usage
        return failed(QString::fromStdString(e.what()));
    } catch (const UsageError& e) {
        complain(QString::fromStdString(e.what()));
        return code(ExitStatus::Usage);
    }
}

} // namespace quillon::cli
