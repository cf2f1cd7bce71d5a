/*
 * Holds the editing of Upload.Ini to the byte, because other programs keep their own sections in
 * the same file. The tests write a file, put a proxy into the fake registry, call
 * prepareProxySettings and compare the whole result, so a change to a foreign line, a line break
 * or the encoding shows up. The shared settings are checked as well, since they are filled from
 * the file after it was updated.
 */
#include "startup/UploadIni.h"
#include "startup/SystemSettings.h"

#include "environment/SharedSettings.h"
#include "platform/AnsiCodec.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quillon {
namespace {

using test::FakeSeams;
using test::ProgramTree;

// A file the suite's other programs share: comments, code page 950 text (one character
// ends in the byte "]"), keys with blanks, sections in their own order, CR LF breaks.
QByteArray sharedIni(const QByteArray& ip, const QByteArray& port)
{
    // Only the two proxy values vary, so a test can state its expected result as the same file
    // with other arguments. The last section name contains the byte of "]" before its real closing
    // bracket, which a search byte by byte would take for the end.
    return "; \xA4\x57\xB6\xC7\xB3\x5D\xA9\x77 written by another program\r\n"
           "[Upload]\r\n"
           "Last Upload = 1150401\r\n"
           "Office="
           + toAnsi(QStringLiteral("臺北國稅局也"))
           + "\r\n"
             "\r\n"
             "[SSL]\r\n"
             "; the proxy of the office\r\n"
             "PROXY_IP="
           + ip
           + "\r\n"
             "TIMEOUT=30\r\n"
             "PROXY_PORT="
           + port
           + "\r\n"
             "\r\n"
             "["
           + toAnsi(QStringLiteral("設定也"))
           + "]\r\n"
             "key with blanks="
           + toAnsi(QStringLiteral("中文值")) + "\r\n";
}

// Gives 0 when the file cannot be examined. A file replaced by a newly written one normally gets
// another inode, even if its bytes are the same, which a comparison of contents would miss.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class UploadIniTest : public ::testing::Test {
protected:
    QString ini() const { return tree.root + "Upload.Ini"; }
    void startWithProxy(const QString& proxy)
    {
        fake.store.insert("Software\\Kova\\Orv\\ProxyServer", proxy);
        prepareProxySettings(fake.seams());
    }
    ProgramTree tree;
    FakeSeams fake;
};

TEST_F(UploadIniTest, OnlyTheProxyLinesOfASharedFileChange)
{
    ASSERT_TRUE(test::writeBytes(ini(), sharedIni("10.0.0.9", "3128")));
    startWithProxy("10.0.0.1:8080");
    // TIMEOUT stands between the two changed lines and has to keep its place, so each value is
    // replaced where it is.
    EXPECT_EQ(test::readBytes(ini()), sharedIni("10.0.0.1", "8080"));
    EXPECT_EQ(shared().proxyAddress, "10.0.0.1");
    EXPECT_EQ(shared().proxyPort, "8080");
}

TEST_F(UploadIniTest, AFileThatAlreadyHoldsTheProxyIsNotWritten)
{
    const QByteArray bytes = sharedIni("10.0.0.1", "8080");
    ASSERT_TRUE(test::writeBytes(ini(), bytes));
    const ino_t before = inodeOf(ini());
    startWithProxy("10.0.0.1:8080");
    EXPECT_EQ(inodeOf(ini()), before); // not replaced
    EXPECT_EQ(test::readBytes(ini()), bytes);
    EXPECT_EQ(shared().proxyAddress, "10.0.0.1");
}

TEST_F(UploadIniTest, MissingKeysAndSectionsAreAdded)
{
    const struct {
        QByteArray before;
        // An empty file gets CR LF breaks, but one that uses LF keeps LF. In an existing section
        // the keys go after its last entry and before the blank line, not at the end of the file.
        QByteArray after;
    } cases[] = {
        {"", "[SSL]\r\nPROXY_IP=h\r\nPROXY_PORT=81\r\n"},
        {"[A]\nK=1\n", "[A]\nK=1\n[SSL]\nPROXY_IP=h\nPROXY_PORT=81\n"},
        {"[SSL]\r\nTIMEOUT=30\r\n\r\n[B]\r\n", "[SSL]\r\nTIMEOUT=30\r\nPROXY_IP=h\r\nPROXY_PORT=81\r\n\r\n[B]\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::writeBytes(ini(), c.before));
        startWithProxy("h 81");
        EXPECT_EQ(test::readBytes(ini()), c.after) << c.before.constData();
    }
    // A missing file ends up the same as an empty one.
    QFile::remove(ini());
    startWithProxy("h 81");
    EXPECT_EQ(test::readBytes(ini()), QByteArray("[SSL]\r\nPROXY_IP=h\r\nPROXY_PORT=81\r\n"));
}

TEST_F(UploadIniTest, ProxyTextInTheCodePageIsWrittenAndReadInIt)
{
    ASSERT_TRUE(test::writeBytes(ini(), sharedIni("x", "1")));
    // The address ends in the character whose second byte is "]", so both the writing and the
    // reading back must treat it as text in the code page.
    startWithProxy(QStringLiteral("代理也:8080"));
    EXPECT_EQ(test::readBytes(ini()), sharedIni(toAnsi(QStringLiteral("代理也")), "8080"));
    EXPECT_EQ(shared().proxyAddress, QStringLiteral("代理也"));
}

TEST_F(UploadIniTest, AProxyWithALineBreakWritesNothing)
{
    const QByteArray bytes = sharedIni("10.0.0.9", "3128");
    ASSERT_TRUE(test::writeBytes(ini(), bytes));
    // Written as it stands, this value would add a section and an Office line of its own. It is
    // refused as a whole, and the shared settings keep the values already in the file.
    startWithProxy("evil\r\n[Upload]\r\nOffice=x:8080");
    EXPECT_EQ(test::readBytes(ini()), bytes);
    EXPECT_EQ(shared().proxyAddress, "10.0.0.9");
    EXPECT_EQ(shared().proxyPort, "3128");
}

TEST_F(UploadIniTest, WithoutARegistryProxyTheFileIsOnlyRead)
{
    // Quotes around the address and blanks around the port are dropped in the shared settings,
    // while the file keeps them as they were.
    const QByteArray bytes = sharedIni("\"10.0.0.9\"", " 3128 ");
    ASSERT_TRUE(test::writeBytes(ini(), bytes));
    prepareProxySettings(fake.seams());
    EXPECT_EQ(test::readBytes(ini()), bytes);
    EXPECT_EQ(shared().proxyAddress, "10.0.0.9");
    EXPECT_EQ(shared().proxyPort, "3128");
}

} // namespace
} // namespace quillon
