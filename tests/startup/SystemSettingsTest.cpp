/*
 * Checks how the start settles its versions, proxy, folders and message table before the program
 * runs. The first tests call the plain functions directly; the fixtures run prepareProxySettings
 * and initSystemSettings on a temporary tree and then look at the files, the shared settings and
 * the messages shown. The shared settings are global, so a value set by one call stays until
 * another replaces it. c01.dat is encrypted, which is why the table tests go through writeTable
 * and readTable instead of comparing text.
 */
#include "startup/SystemSettings.h"

#include "environment/CommonServices.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/MessageTable.h"
#include "environment/ProgramEnd.h"
#include "environment/SharedSettings.h"
#include "startup/StartupSettings.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "platform/Error.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeSeams;
using test::ProgramTree;

// The size of the result tells which part differs first, 1 for the number before the dot, 2 for
// the one after it and 3 for the date, and the sign tells which side is higher. So 116.00 against
// 115.09 gives 1, although its later parts are lower.
TEST(CompareVersions, PairsInOrder)
{
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"115.00 1150415", "115.00 1150301", 3},
        {"115.00 1150301", "115.00 1150415", -3},
        {"115.00 1150415", "115.01 1150501", -2},
        {"116.00 1150101", "115.09 1159999", 1},
        {"115.00 1150415", "115.00 1150415", 0},
        {"115.00   1150415", "115.00 1150415", 0}, // several blanks are one separator
        {"x.00 1", "0.00 1", 0},                   // not a number reads 0
        {"", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(ROCDate, PadsYearMonthAndDay)
{
    // The year is the calendar year less 1911, padded to three digits: 2026 gives 115, and 1999
    // gives 88, written 088.
    EXPECT_EQ(rocDate(QDate(2026, 5, 1)), "1150501");
    EXPECT_EQ(rocDate(QDate(1999, 12, 31)), "0881231");
    EXPECT_EQ(executableVersion(115, 0), "115.00");
    // Month and day come as one number and are padded to four digits, so 415 becomes 0415.
    EXPECT_EQ(executableVersionDate(115, 415), "1150415");
}

// The product's own key wins over the desktop proxy, and the desktop proxy counts only while it is
// switched on. The entries are added one at a time, so each step shows what the new entry changes.
TEST(GetProxyServer, ProductKeyThenDesktopProxy)
{
    FakeSeams fake;
    EXPECT_EQ(getProxyServer(fake, "orv"), "");
    fake.store.insert("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ProxyServer", "desk:3128");
    // The address alone is not enough: without ProxyEnable the result stays empty.
    EXPECT_EQ(getProxyServer(fake, "orv"), "");
    fake.store.insert("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ProxyEnable", "1");
    EXPECT_EQ(getProxyServer(fake, "orv"), "desk:3128");
    fake.store.insert("Software\\Kova\\Orv\\ProxyServer", "own:8080");
    EXPECT_EQ(getProxyServer(fake, "orv"), "own:8080");
}

class ProxyTest : public ::testing::Test {
protected:
    QString ini() const { return tree.root + "Upload.Ini"; }
    ProgramTree tree;
    FakeSeams fake;
};

TEST_F(ProxyTest, ARegistryProxyIsWrittenToUploadIniAndReadBack)
{
    const struct {
        const char* proxy;
        const char* ip;
        const char* port;
    } cases[] = {{"10.0.0.1:8080", "10.0.0.1", "8080"}, {"proxyhost", "proxyhost", ""}, {"h 81", "h", "81"}};
    // The text is split at a colon or a blank. The second case has no port and follows one with
    // 8080, so it also shows that an old port is cleared and not left behind.
    for (const auto& c : cases) {
        fake.store.insert("Software\\Kova\\Orv\\ProxyServer", c.proxy);
        prepareProxySettings(fake.seams());
        QSettings s(ini(), QSettings::IniFormat);
        EXPECT_EQ(s.value("SSL/PROXY_IP").toString(), c.ip);
        EXPECT_EQ(s.value("SSL/PROXY_PORT").toString(), c.port);
        EXPECT_EQ(shared().proxyAddress, c.ip);
        EXPECT_EQ(shared().proxyPort, c.port);
    }
}

TEST_F(ProxyTest, WithoutARegistryProxyTheIniValuesAreKept)
{
    {
        // The inner block ends the life of this object, and its destructor writes the values to
        // disk before prepareProxySettings reads the file.
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue("SSL/PROXY_IP", "keep");
        s.setValue("SSL/PROXY_PORT", "1");
    }
    prepareProxySettings(fake.seams());
    EXPECT_EQ(shared().proxyAddress, "keep");
    EXPECT_EQ(shared().proxyPort, "1");
    EXPECT_TRUE(fake.shown.isEmpty());
}

TEST_F(ProxyTest, AMissingRootFolderEndsTheProgramWithItsMessage)
{
    // The root folder lies two levels above the program folder, so the message names GONE/ and not
    // the full path.
    setProgramFolder(tree.root + "GONE/ORV/BIN");
    // The message is shown first and the exception then unwinds to the caller, so both are
    // checked.
    EXPECT_THROW(prepareProxySettings(fake.seams()), ProgramEnd);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shown[0].text, QDir::toNativeSeparators(tree.root + "GONE/") + " 資料夾不存在\r\nUpload.Ini存取失敗");
}

// Here the root folder exists but takes no new folders, which gives a different text from the
// missing folder above.
TEST_F(ProxyTest, ARootFolderWithoutSubFoldersEndsTheProgram)
{
    test::Immutable lock(tree.root);
    if (!lock.ok()) GTEST_SKIP() << "file system cannot lock folders";
    EXPECT_THROW(prepareProxySettings(fake.seams()), ProgramEnd);
    ASSERT_EQ(fake.shownOf("error").size(), 1);
    EXPECT_EQ(fake.shown[0].text, QDir::toNativeSeparators(tree.root) + " 資料夾無法建立子資料夾\r\nUpload.Ini存取失敗");
}

TEST(EnsureFolders, CreatesEveryLevelOrShowsTheTableMessage)
{
    ProgramTree tree;
    FakeSeams fake;
    MessageTable table;
    // ensureFolders takes its wording from the table: TAXE0101 is the text, with the path in place
    // of %s, and TAXE01 is the caption.
    table.setMsgText("TAXE0101", "無法建立 %s");
    table.setMsgText("TAXE01", "資料夾");
    ensureFolders(tree.base + "Log/a/b/", fake.seams(), table);
    EXPECT_TRUE(QFileInfo(tree.base + "Log/a/b").isDir());
    EXPECT_TRUE(fake.shown.isEmpty());

    ASSERT_TRUE(test::writeBytes(tree.base + "blocker", "x"));
    // A plain file stands where the first folder should be. The message names that level and not
    // blocker/x/, and a single message shows that the deeper level is not reported as well.
    // Nothing is thrown, so the caller goes on.
    ensureFolders(tree.base + "blocker/x/", fake.seams(), table);
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_EQ(fake.shown[0].kind, "error");
    EXPECT_EQ(fake.shown[0].text, "無法建立 " + QDir::toNativeSeparators(tree.base + "blocker/"));
    EXPECT_EQ(fake.shown[0].caption, "資料夾");
}

// Runs initSystemSettings on a tree that has no c01.dat until a test writes one or the first init
// creates it.
class InitSystemSettingsTest : public ::testing::Test {
protected:
    QString table() const { return tree.program + "c01.dat"; }
    // Encrypts CSV text into c01.dat the way the installation does.
    void writeTable(const QByteArray& csv)
    {
        const QString plain = tree.base + "plain.csv";
        ASSERT_TRUE(test::writeBytes(plain, csv));
        // readTable must use the same password and file kind, or the table cannot be read back.
        cryptFile(plain, table(), crypto_settings::dataFilePassword(), CryptDirection::Encrypt, DataFileKind::Kind5);
    }
    // Needs an existing c01.dat, from writeTable or an earlier init. The plain text goes beside
    // the Temp folder, so it does not disturb the checks for files left in Temp.
    MessageTable readTable()
    {
        const QString plain = tree.base + "out.csv";
        cryptFile(table(), plain, crypto_settings::dataFilePassword(), CryptDirection::Decrypt, DataFileKind::Kind5);
        MessageTable m;
        m.loadFromCSVFile(plain);
        return m;
    }
    void init()
    {
        // The fixture keeps com between calls, so the messages are emptied to let a repeated init
        // begin like a fresh start.
        com.messages.clear();
        initSystemSettings(fake.seams(), com);
    }
    ProgramTree tree;
    FakeSeams fake;
    CommonServices com;
};

TEST_F(InitSystemSettingsTest, TheFirstStartCreatesTheTableWithTheStamp)
{
    init();
    // Despite its name this holds the encrypted bytes, kept to show below that a second start
    // leaves them alone.
    const QByteArray csv = test::readBytes(tree.program + "c01.dat");
    ASSERT_FALSE(csv.isEmpty());
    MessageTable m = readTable();
    EXPECT_EQ(m.msgItems().count(), 2);
    EXPECT_EQ(m.getMsg("TAXVERSION"), "115.00");
    EXPECT_EQ(m.getMsg("TAXVERDATE"), "1150415");
    // No intermediate file of the table may stay in the working folder after a successful start.
    EXPECT_FALSE(QFileInfo::exists(tree.base + "Temp/c01.csv"));
    EXPECT_FALSE(QFileInfo::exists(tree.base + "Temp/Tmp.dat"));

    const SharedSettings s = shared();
    EXPECT_EQ(s.version, "115.00");
    EXPECT_EQ(s.versionDate, "1150415");
    EXPECT_EQ(s.productCode, "c01");
    EXPECT_EQ(s.systemName, "Quillon");
    EXPECT_EQ(s.programFolder, tree.program);
    EXPECT_EQ(s.workingFolder, tree.base + "Temp/");
    EXPECT_EQ(s.logFolder, tree.base + "Log/");
    EXPECT_TRUE(QFileInfo(tree.base + "Log").isDir());
    EXPECT_EQ(test::posixMode(tree.base + "Temp"), 0700);
#if defined(Q_OS_WIN)
    EXPECT_TRUE(QFileInfo(tree.base + "Temp").isHidden()) << "Windows marks the working folder hidden";
#endif
    EXPECT_EQ(s.helpPageAddress, startup_settings::portalAddress() + "/alltax.html?id=4");

    // The same executable again: c01.dat stays as it is.
    init();
    EXPECT_EQ(test::readBytes(tree.program + "c01.dat"), csv);
}

// A working folder left by an older version, open to others: it is narrowed, the files in it
// stay. Wine keeps no access list set on a folder that exists already (only one given when
// the folder is made), so there the narrowing cannot be seen; the new folder above can.
TEST_F(InitSystemSettingsTest, AnOlderWorkingFolderOpenToOthersIsMadePrivate)
{
    if (test::underWine()) GTEST_SKIP() << "Wine keeps no access list set on an existing folder";
    const QString temp = tree.base + "Temp";
    ASSERT_TRUE(QDir().mkdir(temp));
    ASSERT_TRUE(test::openToOthers(temp));
    // Makes sure the folder really was open beforehand; otherwise the 0700 below would prove
    // nothing.
    ASSERT_EQ(test::posixMode(temp), 0755);
    ASSERT_TRUE(test::writeBytes(temp + "/kept", "x"));
    init();
    EXPECT_EQ(test::posixMode(temp), 0700);
    EXPECT_EQ(test::readBytes(temp + "/kept"), "x");
}

// The table says 115.01 and the executable 115.00, so the table wins: its bytes stay as they are
// and the shared settings take its version.
TEST_F(InitSystemSettingsTest, ANewerTableIsKeptAndAnnounced)
{
    writeTable(QStringLiteral("\"TAXVERSION\",\"115.01\"\r\n\"TAXVERDATE\",\"1150501\"\r\n\"TAXE0101\",\"無法建立資料夾 %s\"\r\n")
                   .toUtf8());
    const QByteArray before = test::readBytes(table());
    init();
    EXPECT_EQ(test::readBytes(table()), before);
    EXPECT_EQ(shared().version, "115.01");
    EXPECT_EQ(shared().versionDate, "1150501");
    // The texts of the table are loaded into com.messages as well, with the argument put in place
    // of %s.
    EXPECT_EQ(com.messages.getMsg("TAXE0101", {"x"}), QStringLiteral("無法建立資料夾 x"));
}

// Same version but an earlier date, 1150301 against 1150415, is enough to count as older. Only the
// stamp is renewed; the other texts must survive decrypting, changing and encrypting again.
TEST_F(InitSystemSettingsTest, AnOlderTableIsStampedAndKeepsItsChineseTexts)
{
    writeTable(QStringLiteral("\"TAXVERSION\",\"115.00\"\r\n\"TAXVERDATE\",\"1150301\"\r\n\"TAXE01\",\"系統訊息\"\r\n").toUtf8());
    init();
    MessageTable m = readTable();
    EXPECT_EQ(m.getMsg("TAXVERDATE"), "1150415");
    EXPECT_EQ(m.getMsg("TAXE01"), QStringLiteral("系統訊息"));
}

// The failure reaches the caller as an Error, and the temporary file is removed on this path too.
TEST_F(InitSystemSettingsTest, ADamagedTableThrowsAndLeavesNoPlainCopy)
{
    ASSERT_TRUE(test::writeBytes(table(), "this is not an encrypted table at all"));
    EXPECT_THROW(init(), Error);
    EXPECT_FALSE(QFileInfo::exists(tree.base + "Temp/Tmp.dat"));
}

// The season runs from 1 May to 1 June, both days included; 30 April and 2 June are the nearest
// days outside. Server and path both change with it.
TEST_F(InitSystemSettingsTest, TheSeasonDecidesTheUpdateAddress)
{
    const struct {
        QDate day;
        bool season;
    } cases[] = {{QDate(2026, 5, 1), true}, {QDate(2026, 6, 1), true}, {QDate(2026, 4, 30), false}, {QDate(2026, 6, 2), false}};
    for (const auto& c : cases) {
        // initSystemSettings takes the date from the seams' clock, so the test does not depend on
        // the day it runs.
        fake.clockTime = QDateTime(c.day, QTime(12, 0));
        init();
        const QString expected = c.season ? startup_settings::seasonUpdateServer() + "/orv/servletc01update?"
                                          : startup_settings::offSeasonServer() + "/svc/servletc01update?";
        EXPECT_EQ(shared().updateAddress, expected) << c.day.toString().toStdString();
    }
}

} // namespace
} // namespace quillon
