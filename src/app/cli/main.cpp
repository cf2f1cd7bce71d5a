// quillon-cli: the verification tool for scripts and batch work.
#include "Commands.h"
#include "Usage.h"

#include "environment/PrivateWorkspace.h"
#include "reports/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHelp =
    "usage: quillon-cli COMMAND [OPTIONS] ...\n"
    "\n"
    "Commands:\n"
    "  verify     verify filing files (.C01) as the desktop program does\n"
    "  decrypt    decrypt a sealed filing with the company's VAN\n"
    "  encrypt    seal a plain filing with the company's VAN\n"
    "  datafile   protect or open the program's data files (c01.dat, TaxAdd.dat)\n"
    "  forms      write the media label and the delivery form as PDF\n"
    "\n"
    "quillon-cli COMMAND --help tells more.\n";

} // namespace

// Drawing report pages needs the GUI library's fonts and painters, but never a window: those
// commands run on the offscreen platform.
static bool needsPainting(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--error-pdf" || (i == 1 && a == "forms")) return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (needsPainting(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The GUI library wants a private runtime folder; without a desktop session there is
        // none, and it would say so on standard error at every start.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/quillon-runtime-" + QByteArray::number(uint(getuid()));
            if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) {
                struct stat st {};
                if (lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
                    && (st.st_mode & 077) == 0)
                    qputenv("XDG_RUNTIME_DIR", runtime);
            }
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
        quillon::installFontSubstitutions();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quillon-cli"));
    quillon::startPrivateWorkspace();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("help")) {
        std::fputs(kHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("verify")) return quillon::cli::runVerify(args);
        if (command == QLatin1String("decrypt")) return quillon::cli::runDecrypt(args);
        if (command == QLatin1String("encrypt")) return quillon::cli::runEncrypt(args);
        if (command == QLatin1String("datafile")) return quillon::cli::runDatafile(args);
        if (command == QLatin1String("forms")) return quillon::cli::runForms(args);
        throw quillon::cli::UsageError(QStringLiteral("unknown command %1 (try --help)").arg(command));
    } catch (const quillon::cli::UsageError& e) {
        quillon::cli::complain(QString::fromStdString(e.what()));
        return 2;
    }
}
