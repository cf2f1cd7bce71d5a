#include "ui/QtSeams.h"
#include "support/OpenerEnvironment.h"
#include "ui/WaitDialog.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;

namespace {

TEST(QtSeams, FilterSyntax)
{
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
