#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

CliRun cli(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(qEnvironmentVariable("QUILLON_CLI"), args);
    EXPECT_TRUE(p.waitForStarted());
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QString sample(const char* kind)
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + QLatin1String(kind) + QStringLiteral("/76397250.C01");
}

QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty()) continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.append(doc.object());
    }
    return objects;
}

} // namespace

TEST(Cli, WrongUsageIsStatusTwoWithOneLine)
{
    for (const QStringList& args : {QStringList{}, QStringList{"nonsense"}, QStringList{"verify"},
                                    QStringList{"verify", "--jobs", "0", "x"}, QStringList{"decrypt", "one"},
                                    QStringList{"datafile", "encrypt", "--kind", "9", "a", "b"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    for (const char* command : {"verify", "decrypt", "encrypt", "datafile"}) {
        const CliRun r = cli({QString::fromLatin1(command), "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith("usage: quillon-cli")) << command;
    }
}

TEST(Cli, VerifyJsonGivesOneObjectPerFileInInputOrderAndTheWorstStatus)
{
    const QStringList files{sample("clean"), sample("rule-errors"), sample("fatal"), sample("format-errors"), sample("clean")};
    const CliRun r = cli(QStringList{"verify", "--json", "--jobs", "3"} + files);
    EXPECT_EQ(r.status, 1);
    const auto objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), files.size());
    const QStringList outcomes{"clean", "content-errors", "fatal", "format-errors", "clean"};
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(objects[i]["file"].toString(), files[i]);
        EXPECT_EQ(objects[i]["ban"].toString(), "76397250");
        EXPECT_EQ(objects[i]["outcome"].toString(), outcomes[i]);
    }
    EXPECT_EQ(objects[0]["formatCheck"].toObject()["code"].toInt(), 0);
    const QJsonArray errors = objects[1]["errors"].toArray();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0].toObject()["id"].toString(), QStringLiteral(" 《AQ03》 "));
    EXPECT_EQ(errors[0].toObject()["code"].toString(), "AQ03");
    EXPECT_TRUE(objects[1]["errorList"].toString().contains("\r\n"));
    EXPECT_GT(objects[2]["fatal"].toObject()["count"].toInt(), 0);
    EXPECT_FALSE(objects[3]["formatCheck"].toObject()["report"].toString().isEmpty());
    EXPECT_FALSE(objects[0].contains("errors"));

    const CliRun clean = cli({"verify", sample("clean")});
    EXPECT_EQ(clean.status, 0);
    EXPECT_TRUE(QString::fromUtf8(clean.out).contains(QStringLiteral("審  核  資  料  無  誤")));
}

TEST(Cli, SealedFilingsRoundTripWithTheVanFromStandardInput)
{
    QTemporaryDir dir;
    for (bool legacy : {false, true}) {
        const QString sealed = dir.filePath(legacy ? "legacy/76397250.C01" : "aes/76397250.C01");
        QDir().mkpath(QFileInfo(sealed).path());
        QStringList args{"encrypt", "--van-stdin", sample("clean"), sealed};
        if (legacy) args.insert(1, "--legacy");
        ASSERT_EQ(cli(args, "987654321\n").status, 0);

        const auto ok = jsonLines(cli({"verify", "--json", "--van-stdin", sealed}, "987654321\n").out);
        ASSERT_EQ(ok.size(), 1);
        EXPECT_EQ(ok[0]["outcome"].toString(), "clean");

        const CliRun wrong = cli({"verify", "--json", "--van-stdin", sealed}, "111111111\n");
        EXPECT_EQ(wrong.status, 3);
        EXPECT_EQ(jsonLines(wrong.out).value(0)["outcome"].toString(), "decrypt-failed");
        EXPECT_FALSE(jsonLines(wrong.out).value(0).contains("formatCheck"));

        const CliRun none = cli({"verify", "--json", "--van-stdin", sealed});
        EXPECT_EQ(jsonLines(none.out).value(0)["outcome"].toString(), "cancelled");

        const QString opened = dir.filePath("opened.C01");
        ASSERT_EQ(cli({"decrypt", "--van-stdin", sealed, opened}, "987654321\n").status, 0);
        EXPECT_EQ(quillon::test::readBytes(opened), quillon::test::readBytes(sample("clean")));
    }
}

TEST(Cli, SaveTextWritesTheFramedListInCodePage950)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("list.txt");
    const CliRun r = cli({"verify", "--save-text", out, sample("rule-errors")});
    EXPECT_EQ(r.status, 1);
    const QByteArray bytes = quillon::test::readBytes(out);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_FALSE(bytes.contains("\xE3\x80\x80")) << "not UTF-8";
    EXPECT_TRUE(bytes.contains("\xA1\x40")) << "the ideographic space in code page 950";
}

TEST(Cli, ErrorPdfWritesAProtectedListForFilesWithFindings)
{
    QTemporaryDir dir;
    const CliRun r = cli({"verify", "--json", "--error-pdf", dir.path(), sample("rule-errors")});
    EXPECT_EQ(r.status, 1);
    const QString pdf = dir.filePath(QStringLiteral("ErrLst/114/76397250-錯誤清單.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << r.err.toStdString();
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains("AES-256")) << text.toStdString();
    EXPECT_TRUE(text.contains("copy:no")) << text.toStdString();
    EXPECT_TRUE(text.contains("(A4)")) << text.toStdString();

    QTemporaryDir none;
    EXPECT_EQ(cli({"verify", "--error-pdf", none.path(), sample("clean")}).status, 0);
    EXPECT_TRUE(QDir(none.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing for a clean file";
}

TEST(Cli, FormsWriteTheLabelTheDeliveryFormOrBoth)
{
    QTemporaryDir dir;
    const struct { const char* flag; int pages; } cases[] = {{"--label", 1}, {"--delivery", 1}, {"--all", 2}};
    for (const auto& c : cases) {
        const QString out = dir.filePath(QStringLiteral("forms%1.pdf").arg(QLatin1String(c.flag)));
        const CliRun r = cli({"forms", sample("clean"), QLatin1String(c.flag), "--pdf", out});
        ASSERT_EQ(r.status, 0) << c.flag << r.err.toStdString();
        QProcess info;
        info.start("pdfinfo", {out});
        ASSERT_TRUE(info.waitForFinished(60000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Pages:           %1").arg(c.pages))) << c.flag << text.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 3) << "no staging left";

    const QString locked = dir.filePath("locked.pdf");
    ASSERT_EQ(cli({"forms", sample("clean"), "--label", "--password-stdin", "--pdf", locked}, "secret123\n").status, 0);
    QProcess without;
    without.start("pdfinfo", {locked});
    ASSERT_TRUE(without.waitForFinished(60000));
    EXPECT_NE(without.exitCode(), 0) << "needs the password";
    QProcess with;
    with.start("pdfinfo", {"-upw", "secret123", locked});
    ASSERT_TRUE(with.waitForFinished(60000));
    EXPECT_EQ(with.exitCode(), 0);

    EXPECT_EQ(cli({"forms", sample("clean"), "--pdf", locked}).status, 2);
}
