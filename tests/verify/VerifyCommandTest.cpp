/*
 * Runs the whole verify command with its dialogs replaced by FakeSeams, which hands out queued
 * answers and records what was shown, asked and started. run() queues the file to open, fills a
 * context with the test's own module, rules and error list, and returns the command's report.
 * Tests queue a yes/no or VAN answer beforehand, and a prompt without one counts as cancelled.
 * They then compare the report with the recorded windows, mostly in full text, and look for
 * working copies left in the Temp folder. Each test has its own program folder, set before it and
 * reset after it.
 */
#include "verify/VerifyCommand.h"

#include "crypto/SealedFiling.h"
#include "environment/FolderLayout.h"
#include "formatdef/Definitions.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"

#include "support/FakeSeams.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::FakeSeams;

namespace {

// Seals the filing and is also the answer that opens it again, so both uses must keep the same
// value.
const QString kVan = QStringLiteral("987654321");

// The byte-order-mark tool's file in the program folder.
#if defined(Q_OS_WIN)
const QString kBomToolFile = QStringLiteral("OrvTransB5ToU8.exe");
#else
const QString kBomToolFile = QStringLiteral("OrvTransB5ToU8");
#endif

// Needs QUILLON_SOURCE_DIR in the environment. The samples share one file name in separate
// folders, because the command takes the BAN from the name.
QString samplePath(const QString& kind)
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/samples/") + kind + QStringLiteral("/76397250.C01");
}

// A program folder of its own for every test, so the working copies land in a Temp folder
// the test can look into.
class VerifyCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Ends in a slash, since "Temp" and the tool's name are appended to it directly.
        m_program = m_root.filePath(QStringLiteral("KOVA/ORV/BIN/"));
        QDir().mkpath(m_program);
        setProgramFolder(m_program);
    }
    // The program folder is set outside the test object, so without the reset it would still point
    // to this test's temporary folder after that is removed.
    void TearDown() override { resetProgramFolder(); }

    VerifyReport run(const QString& file)
    {
        // Queued rather than set: each call adds one answer, which the open dialog of that run
        // uses up.
        seams.openAnswers.push_back(file);
        // The context only borrows: its pointers and the caption callback refer to members of this
        // test, which outlive the call.
        VerifyContext ctx;
        ctx.seams = seams.seams();
        ctx.data = &data;
        ctx.rules = &rules;
        ctx.errors = &errors;
        ctx.definitions = embeddedDefinitions().get();
        ctx.setCaption = [this](const QString& c) { caption = c; };
        return runVerifyCommand(ctx);
    }

    // A copy of a file under a name of our choosing.
    QString copyAs(const QString& source, const QString& name)
    {
        const QString target = m_root.filePath(name);
        // QFile::copy does not overwrite, so a target left from before would make it fail.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target));
        return target;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_root.filePath(name);
        EXPECT_TRUE(test::writeBytes(path, bytes));
        return path;
    }

    // Lists hidden files as well, so a working copy with a hidden name is noticed. A Temp folder
    // that was never made gives an empty list.
    QStringList leftInTemp() const { return QDir(m_program + QStringLiteral("Temp")).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_root;
    QString m_program;
    FakeSeams seams;
    FilingModule data;
    ScheduleRules rules;
    ErrorList errors;
    QString caption;
};

} // namespace

TEST_F(VerifyCommandTest, CleanFilingShowsTheCleanResultAndLeavesNoWorkingCopy)
{
    const VerifyReport r = run(samplePath("clean"));
    EXPECT_EQ(r.outcome, VerifyOutcome::Clean);
    ASSERT_EQ(seams.shownOf("info").size(), 1);
    EXPECT_EQ(seams.shownOf("info")[0].text, QStringLiteral("【 媒申檔案：76397250.C01　審  核  資  料  無  誤 】\r\n   "
                                                            "申報期限截止日前，將媒體檔及遞送單交送至所在地國稅局分局或稽徵所"));
    EXPECT_EQ(seams.shownOf("info")[0].caption, kInfoCaption);
    EXPECT_TRUE(seams.shownOf("board").isEmpty());
    // The waiting window was opened during the run and has to be gone once the result is shown.
    EXPECT_FALSE(seams.waitVisible);
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(',').toStdString();
    ASSERT_EQ(seams.openRequests.size(), 1);
    EXPECT_EQ(seams.openRequests[0].title, QStringLiteral(" 開 啟 媒 申 檔 案 Open File"));
    EXPECT_EQ(seams.openRequests[0].filter, QStringLiteral("*.C01|*.C01|*.*|*.*"));
    EXPECT_EQ(seams.openRequests[0].initialFolder, parentFolder(m_program));
}

TEST_F(VerifyCommandTest, RuleErrorsOpenTheErrorListThenTheErrorBox)
{
    const VerifyReport r = run(samplePath("rule-errors"));
    ASSERT_EQ(r.outcome, VerifyOutcome::ContentErrors);
    QStringList codes;
    for (const auto& e : r.errors) codes << e.code;
    EXPECT_EQ(codes, (QStringList{"AQ03", "AQ04", "AQ05"}));
    // Asserted before the entries are read by position. The order is part of the test: the list
    // comes first and the error box after it.
    ASSERT_EQ(seams.shown.size(), 3); // please-wait, error list, error box
    EXPECT_EQ(seams.shown[1].kind, "errorlist");
    EXPECT_TRUE(seams.shown[1].text.contains(QStringLiteral("【﹝二﹞資料內容錯誤】")));
    // The total printed in the list agrees with the three codes in the report.
    EXPECT_TRUE(seams.shown[1].text.contains(QStringLiteral("合計錯誤項目： 3\r\n")));
    EXPECT_EQ(seams.shown[1].caption, QStringLiteral("76397250"));
    EXPECT_EQ(seams.shown[2].kind, "error");
    EXPECT_EQ(seams.shown[2].text, QStringLiteral("【申 報 檔 案﹝資 料 內 容﹞審 核 有 誤】"));
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(VerifyCommandTest, FatalErrorsListTheLinesAsFormatErrors)
{
    const VerifyReport r = run(samplePath("fatal"));
    ASSERT_EQ(r.outcome, VerifyOutcome::Fatal);
    EXPECT_EQ(r.fatalCount, 2); // one BAN mismatch, no 01 card
    const auto lists = seams.shownOf("errorlist");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists[0].text.contains(QStringLiteral("【﹝一﹞資料格式錯誤】")));
    EXPECT_TRUE(lists[0].text.contains(r.fatalMessage));
    // value(0) gives an empty entry when nothing was shown, so a missing box fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(seams.shownOf("error").value(0).text, QStringLiteral("申報檔案﹝資料格式﹞審核有誤，請檢查更正後重新審核。"));
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(VerifyCommandTest, FormatErrorsGoToTheMessageBoardAndStop)
{
    const VerifyReport r = run(samplePath("format-errors"));
    EXPECT_EQ(r.outcome, VerifyOutcome::FormatErrors);
    // The code is optional and has to be present before it is read. It is set here because the
    // check ran to its end and found errors.
    ASSERT_TRUE(r.formatCode.has_value());
    EXPECT_NE(*r.formatCode, 0);
    ASSERT_EQ(seams.shownOf("board").size(), 1);
    EXPECT_EQ(seams.shownOf("board")[0].text, r.formatReport);
    // The command stops before it reaches the stage that shows the please-wait window.
    EXPECT_TRUE(seams.shownOf("wait").isEmpty());
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(VerifyCommandTest, ByteOrderMarkAsksAndStartsTheToolWithTwoSeparateArguments)
{
    const QByteArray plain = test::readBytes(samplePath("clean"));
    // The clean sample with three bytes in front, so the mark is the only thing that can stop it.
    const QString file = writeFile(QStringLiteral("76397250.C01"), QByteArray("\xEF\xBB\xBF") + plain);
    for (bool yes : {true, false}) {
        // Starts the second pass with empty records; otherwise the question and the started tool
        // of the first pass would be counted again.
        seams = FakeSeams();
        seams.yesNoAnswers.push_back(yes);
        const VerifyReport r = run(file);
        // The same outcome for yes and no: the answer decides only whether the tool is started.
        EXPECT_EQ(r.outcome, VerifyOutcome::Bom);
        ASSERT_EQ(seams.shownOf("yesno").size(), 1);
        EXPECT_TRUE(seams.shownOf("yesno")[0].text.startsWith(QStringLiteral("所選的檔案當中有 UTF-8 的 BOM 符號")));
        EXPECT_TRUE(seams.shownOf("board").isEmpty()) << "never reaches the format check";
        EXPECT_EQ(seams.started.size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(seams.started[0].first, m_program + kBomToolFile);
            // The tool shows the path it is given: the system's own form of it.
            const QString shown = QDir::toNativeSeparators(file);
            // The same path twice as two list entries, not one joined string, so a blank in a
            // folder name cannot split it.
            EXPECT_EQ(seams.started[0].second, (QStringList{shown, shown}));
#if defined(Q_OS_WIN)
            // A drive letter, a colon and a backslash, with no forward slash after them.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z]:\\\\[^/]+$")).match(shown).hasMatch()) << shown.toStdString();
#endif
        }
        EXPECT_TRUE(leftInTemp().isEmpty());
    }
}

TEST_F(VerifyCommandTest, SealedFilingAsksForTheVan)
{
    const QString sealed = m_root.filePath(QStringLiteral("76397250.C01"));
    // Target first, then the source, then the VAN.
    encryptFiling(sealed, samplePath("clean"), kVan);

    // Cancelled: nothing is shown.
    VerifyReport r = run(sealed);
    // No VAN answer is queued, which the command takes as the user closing the prompt.
    EXPECT_EQ(r.outcome, VerifyOutcome::Cancelled);
    EXPECT_EQ(seams.shown.size(), 1); // the prompt itself
    EXPECT_EQ(seams.shown[0].kind, "van");

    // A wrong VAN.
    seams = FakeSeams();
    seams.vanAnswers.push_back(QStringLiteral("123456789"));
    r = run(sealed);
    EXPECT_EQ(r.outcome, VerifyOutcome::DecryptFailed);
    EXPECT_EQ(seams.shownOf("error").value(0).text, QStringLiteral("C01檔讀檔失敗！"));
    EXPECT_EQ(seams.shownOf("error").value(0).caption, kErrorCaption);

    // The right one.
    seams = FakeSeams();
    seams.vanAnswers.push_back(kVan);
    r = run(sealed);
    EXPECT_EQ(r.outcome, VerifyOutcome::Clean);
    EXPECT_TRUE(leftInTemp().isEmpty());
}

// The content is the plain clean sample and only the name differs. "abc" is taken as the BAN, the
// lines do not begin with it, and so the command asks for a VAN. With none queued the run ends as
// cancelled.
TEST_F(VerifyCommandTest, FileNamedAfterSomethingElseIsTreatedAsSealed)
{
    const QString file = copyAs(samplePath("clean"), QStringLiteral("abc.C01"));
    const VerifyReport r = run(file);
    EXPECT_EQ(r.ban, QStringLiteral("abc"));
    EXPECT_EQ(r.outcome, VerifyOutcome::Cancelled);
    EXPECT_EQ(seams.shownOf("van").size(), 1);
}

TEST_F(VerifyCommandTest, WrongYearShowsTheYearAndResetsTheCaption)
{
    QByteArray bytes = test::readBytes(samplePath("clean"));
    // Changes the last value of the line from 114 to 113; the line break in the pattern ties it to
    // the end of the line. If the sample no longer held this text, nothing would be replaced and
    // the filing would load as clean.
    bytes.replace("|113|1|114\r\n", "|113|1|113\r\n");
    const QString file = writeFile(QStringLiteral("76397250.C01"), bytes);
    const VerifyReport r = run(file);
    EXPECT_EQ(r.outcome, VerifyOutcome::WrongYear);
    EXPECT_EQ(r.wrongYear, QStringLiteral("113"));
    EXPECT_EQ(seams.shownOf("info").value(0).text,
              QStringLiteral("媒申檔案：76397250.C01  資料年度為(113)，非本年度資料，無法審核！"));
    // Arrives through the setCaption callback that run() puts into the context.
    EXPECT_EQ(caption, QStringLiteral("檢查資料: 審核檔案尚未開啟！"));
    EXPECT_FALSE(seams.waitVisible);
}

TEST_F(VerifyCommandTest, FormatCheckThatFailsReachesTheGeneralErrorDisplay)
{
    // Not UTF-8, yet plain by its leading fixed-width digit runs (BAN, table, serial): the format check
    // ends with an error.
    const QString file = writeFile(QStringLiteral("76397250.C01"), QByteArray("763972500010001|\xFF\xFE|x\r\n"));
    const VerifyReport r = run(file);
    EXPECT_EQ(r.outcome, VerifyOutcome::Error);
    // No code at all, unlike a filing with format errors, where a code other than 0 is reported:
    // here the check ended without a result.
    EXPECT_FALSE(r.formatCode.has_value());
    EXPECT_EQ(seams.shownOf("app-error").size(), 1);
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(VerifyCommandTest, CancelledOpenDialogDoesNothing)
{
    // Filled by hand because run() would queue a file. Definitions and caption callback stay
    // unset, so the command has to return before it needs either.
    VerifyContext ctx;
    ctx.seams = seams.seams();
    ctx.data = &data;
    ctx.rules = &rules;
    ctx.errors = &errors;
    const VerifyReport r = runVerifyCommand(ctx);
    EXPECT_EQ(r.outcome, VerifyOutcome::Cancelled);
    EXPECT_TRUE(seams.shown.isEmpty());
}
