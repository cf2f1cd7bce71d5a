/*
 * Settles what can be decided from argv and the environment before a GUI application object
 * exists, and tells when a copied program has lost the tree it came from. While a
 * DisplayConnection lives, holdMessage replaces Qt's message handler and queues messages in
 * g_held; the destructor puts the earlier handler back and replays them in order. The queue and
 * the saved handler are shared by the whole file, so only one DisplayConnection may exist at a
 * time.
 */
#include "Terminal.h"

#include "environment/VersionInfo.h"
#include "platform/ProgramAnswer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillon::gui {
namespace {

#ifdef Q_OS_WIN
// Short lines: without a standard output it is read in a message box.
const char* const kHelp = "usage: Quillon.exe [--version | --help]\n"
                          "\n"
                          "Starts the desktop program, which verifies the\n"
                          "C01 schedule of an income-tax media filing and\n"
                          "prints its media label and delivery form.\n"
                          "quillon-cli.exe does the same work in a command\n"
                          "prompt or in scripts (quillon-cli.exe --help).\n";
#else
const char* const kHelp = "usage: quillon [--version | --help]\n"
                          "\n"
                          "Starts the desktop program, which verifies the C01 schedule of an income-tax media\n"
                          "filing and prints its media label and delivery form. It needs a graphical session.\n"
                          "quillon-cli does the same work on a terminal or in scripts (man quillon-cli).\n";
#endif

bool isOneOf(const char* arg, const char* a, const char* b)
{
    return std::strcmp(arg, a) == 0 || std::strcmp(arg, b) == 0;
}

// Owns its strings, since the context's pointers need not outlive the handler call; file, line and
// function are not kept.
struct Held {
    QtMsgType type;
    QString category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
QList<Held>* g_held = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt aborts once a handler returns from a fatal message, so the process must end here. The
    // fatal text and the queue are dropped.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", noDisplayLine().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held->append({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

} // namespace

std::optional<int> answerOnTerminal(int argc, char** argv)
{
    // Exactly one argument counts: "--help x" gives argc 3 and starts the program normally.
    if (argc != 2) return std::nullopt;
    if (isOneOf(argv[1], "--version", "-V")) {
        answerOnStandardOutput(versionRecord(QStringLiteral("Quillon")).toUtf8(), QStringLiteral("Quillon"));
        return 0;
    }
    if (isOneOf(argv[1], "--help", "-h")) {
        answerOnStandardOutput(kHelp, QStringLiteral("Quillon"));
        return 0;
    }
    return std::nullopt;
}

QString noDisplayLine()
{
    return QStringLiteral("quillon: no display: run it in a desktop session or set DISPLAY");
}

bool displayIsMissing(int argc, char** argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#else
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
    // Comparing 10 characters takes "-platform=xcb" but not "-platformtheme".
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

DisplayConnection::DisplayConnection()
{
    // The queue comes first: holdMessage uses it without a null check.
    g_held = new QList<Held>;
    g_previous = qInstallMessageHandler(holdMessage);
}

DisplayConnection::~DisplayConnection()
{
    // Restored before the replay, or each message would come back to holdMessage and grow the list
    // being walked.
    qInstallMessageHandler(g_previous);
    for (const Held& m : *g_held) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        qt_message_output(m.type, context, m.text);
    }
    delete g_held;
    g_held = nullptr;
}

QString removedInstallation(const QString& programFolder)
{
    // The launcher writes SOURCE at the top of the copy: <copy>/KOVA/ORV/BIN is the program folder.
    QFile source(QDir(programFolder).absoluteFilePath(QStringLiteral("../../../SOURCE")));
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QString tree = QString::fromUtf8(source.readLine(4096)).trimmed();
    // With "/opt/q" in SOURCE, /opt/q/KOVA/ORV/BIN/Quillon is looked for; a blank first line
    // counts as nothing removed.
    if (tree.isEmpty() || QFileInfo(tree + QStringLiteral("/KOVA/ORV/BIN/Quillon")).isFile()) return {};
    return tree;
}

} // namespace quillon::gui
