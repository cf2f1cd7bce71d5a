#include "ui/QtSeams.h"
#include "reports/ErrorListReport.h"
#include "reports/PdfExport.h"
#include "support/FakeSeams.h"
#include "support/OpenerEnvironment.h"
#include "ui/WaitDialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace quillon;

namespace {

TEST(QtSeams, FilterSyntax)
{
    // A pattern with letters keeps its spelling and gains the other case after it, so *.txt gives
    // (*.txt *.TXT), while *.* turns into a bare *.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("*.C01|*.C01|*.*|*.*"), QStringLiteral("*.C01 (*.C01 *.c01);;*.* (*)")},
        {QStringLiteral("錯誤清單 *.TXT|*.TXT"), QStringLiteral("錯誤清單 *.TXT (*.TXT *.txt)")},
        {QStringLiteral("Text|*.txt;*.log"), QStringLiteral("Text (*.txt *.TXT *.log *.LOG)")},
        {QString(), QString()},
    };
    for (const auto& [system, qt] : cases) EXPECT_EQ(toQtFilter(system), qt) << system.toStdString();
}

TEST(QtSeams, DialogsAreMadeOnFirstUseAndKept)
{
    QtSeams seams;
    const Seams s = seams.seams();
    EXPECT_EQ(s.prompts, &seams);
    EXPECT_EQ(s.boxes, &seams.boxes);
    EXPECT_EQ(&seams.vanPrompt(), &seams.vanPrompt());
    EXPECT_EQ(&seams.errorDialog(), &seams.errorDialog());
    seams.showWait(QStringLiteral("x"));
    EXPECT_TRUE(seams.waitDialog().isVisible());
    seams.hideWait();
    EXPECT_FALSE(seams.waitDialog().isVisible());
}

} // namespace


#ifdef _WIN32
namespace {

// A file type of this test's own, opened by the probe, which records what it was given; removed
// again at the end. Registered for the user (HKEY_CURRENT_USER\Software\Classes), where a
// user's own choice of program is kept; Wine's HKEY_CLASSES_ROOT does not show the user's
// classes, so there it goes to the machine's (HKEY_LOCAL_MACHINE\Software\Classes).
class RegisteredType {
public:
    RegisteredType()
        : extension(QStringLiteral(".quillon-test-%1").arg(QCoreApplication::applicationPid())),
          progId(QStringLiteral("Quillon.TestOpener.%1").arg(QCoreApplication::applicationPid()))
    {
        const QString probe = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                       + QStringLiteral("/quillon-opener-probe.exe"));
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            set(root, QStringLiteral("Software\\Classes\\") + extension, progId);
            set(root, QStringLiteral("Software\\Classes\\%1\\shell\\open\\command").arg(progId),
                QStringLiteral("\"%1\" \"%2\"").arg(probe, QStringLiteral("%1")));
            HKEY seen = nullptr;
            if (RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.toStdWString().c_str(), 0, KEY_READ, &seen) == ERROR_SUCCESS) {
                RegCloseKey(seen);
                break;
            }
        }
    }
    ~RegisteredType()
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (const QString& key : {extension, progId})
                RegDeleteTreeW(root, (QStringLiteral("Software\\Classes\\") + key).toStdWString().c_str());
    }
    const QString extension, progId;

private:
    static void set(HKEY root, const QString& key, const QString& value)
    {
        const std::wstring text = value.toStdWString();
        ASSERT_EQ(RegSetKeyValueW(root, key.toStdWString().c_str(), nullptr, REG_SZ, text.c_str(),
                                  DWORD((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS)
            << key.toStdString();
    }
};

// What the probe wrote, once it has; empty when it did not within 30 s.
QString waitForRecord(const QString& record)
{
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(50)) {
        QFile file(record);
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    return {};
}

TEST(QtShell, OpensThroughTheProgramRegisteredForTheFilesType)
{
    QTemporaryDir dir;
    const RegisteredType type;
    const QString record = dir.filePath(QStringLiteral("args"));
    qputenv("QUILLON_OPENER_RECORD", QDir::toNativeSeparators(record).toUtf8());
    // The path reaches the program as one argument, in the system's form, however it is written.
    const QString file = dir.filePath(QStringLiteral("錯誤 清單 $(x) ';") + type.extension);
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    QtShell shell;
    EXPECT_TRUE(shell.open(file));
    EXPECT_EQ(waitForRecord(record).section(QLatin1Char('\n'), 0, 0).toStdString(), QDir::toNativeSeparators(file).toStdString());
    qunsetenv("QUILLON_OPENER_RECORD");
}

TEST(QtShell, StartsAConsoleProgramWithoutAConsoleWindow)
{
    // The desktop program has no console: a console program it starts (the updater, the BOM
    // tool) would otherwise get a window of its own beside the program's. (Wine's consoles
    // show no window to be found here, so under Wine only the arguments are checked for real.)
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("args"));
    qputenv("QUILLON_OPENER_RECORD", QDir::toNativeSeparators(record).toUtf8());
    QtShell shell;
    ASSERT_TRUE(shell.startProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-opener-probe.exe"),
                                   {QStringLiteral("a b"), QStringLiteral("c")}));
    EXPECT_EQ(waitForRecord(record).toStdString(), "a b\nc\nno console window\n");
    qunsetenv("QUILLON_OPENER_RECORD");
}

TEST(QtShell, SaysSoWhenNoProgramIsRegistered)
{
    QTemporaryDir dir;
    QtShell shell;
    // A type no program is registered for, and a file that is not there.
    const QString file = dir.filePath(QStringLiteral("清單.quillon-none-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    EXPECT_FALSE(shell.open(file));
    const RegisteredType type;
    EXPECT_FALSE(shell.open(dir.filePath(QStringLiteral("missing") + type.extension)));

    // The export then says where the file is, in the system's own form.
    test::FakeSeams fake;
    PdfExportEnvironment env;
    env.workingFolder = dir.filePath(QStringLiteral("Temp/"));
    env.boxes = &fake;
    env.shell = &shell;
    ErrorListReport report;
    report.setErrData({QStringLiteral("第1行 錯誤清單")});
    ASSERT_TRUE(exportReportToPdf(report.prepare(), file, QString(), true, env));
    const auto infos = fake.shownOf(QStringLiteral("info"));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].text.toStdString(), (QStringLiteral("無法自動開啟以下這個檔案:\n") + QDir::toNativeSeparators(file)
                                             + QStringLiteral("\n請自行以檢視程式開啟。"))
                                                .toStdString());
}

} // namespace
#else
namespace {

// An xdg-open of our own in `folder` that writes its arguments to a file and ends with `status`.
void writeOpener(const QString& folder, int status)
{
    QFile script(folder + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit "
                 + QByteArray::number(status) + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(QtShell, OpensOnlyWhenTheOpenerSaysItDid)
{
    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    test::OpenerEnvironment env;
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + path);
    QtShell shell;
    // The path reaches the opener as one argument, however it is written.
    const QString file = dir.filePath(QStringLiteral("錯誤 清單 $(x) ';.pdf"));
    for (const auto& [status, opened] : {std::pair{0, true}, {3, false}, {4, false}, {1, false}}) {
        writeOpener(dir.path(), status);
        EXPECT_EQ(shell.open(file), opened) << status;
        QFile args(dir.filePath(QStringLiteral("args")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), file + QLatin1Char('\n'));
    }
    // No opener at all.
    qputenv("PATH", dir.filePath(QStringLiteral("none")).toLocal8Bit());
    EXPECT_FALSE(shell.open(file));
}

TEST(QtShell, SaysSoWhenNoProgramIsRegistered)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) GTEST_SKIP() << "xdg-open is not installed";
    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    test::OpenerEnvironment env;
    // The system's own opener, with no desktop, no registered programs and a browser that
    // does not exist.
    qputenv("PATH", path);
    test::clearOpenerHandlers(dir.path());
    QtShell shell;
    EXPECT_FALSE(shell.open(QStringLiteral("https://portal.example.invalid/alltax.html?id=4")));
}

} // namespace
#endif
