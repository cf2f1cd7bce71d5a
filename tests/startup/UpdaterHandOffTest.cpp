/*
 * Checks the hand-off to the updater: the shared settings are turned into an UpdaterConfig,
 * written to Temp/TAX.xml, and the updater is copied from LIB and started with that path. SetUp
 * makes the two folders and fills the settings the document is built from, while each test decides
 * whether an updater is there. The last test leaves the hand-off aside and takes UpdaterConfig
 * itself through writing and parsing.
 */
#include "startup/UpdaterHandOff.h"

#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "startup/StartupSettings.h"
#include "startup/UpdaterConfig.h"

#include "support/FakeSeams.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"

#include "platform/Error.h"
#include "platform/ExecutablePath.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeSeams;
using test::ProgramTree;

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(tree.base + "Temp");
        QDir().mkpath(tree.base + "LIB");
        // buildUpdaterConfig reads these values from the shared settings, so they must be set
        // before a hand-off.
        updateShared([](SharedSettings& s) {
            s.version = "115.00";
            s.versionDate = "1150415";
            s.updateAddress = "https://u.invalid/orv/servletc01update?";
        });
    }
    // Tests choose the bytes to tell one updater from another after copying; a test that wants
    // none does not call this.
    void updater(const QByteArray& bytes = "#!/bin/sh\n")
    {
        ASSERT_TRUE(test::writeBytes(tree.base + "LIB/" + executableName("Dederov"), bytes));
    }
    QString config() { return QString::fromUtf8(test::readBytes(tree.base + "Temp/TAX.xml")); }
    ProgramTree tree;
    FakeSeams fake;
};

TEST_F(HandOffTest, WritesTheDocumentInItsOrder)
{
    updater();
    handOffToUpdater(fake.seams());
    // The updater reads the folders in the system's own form (C:\...\ on Windows).
    const auto n = [](const QString& path) { return QDir::toNativeSeparators(path); };
    // The update address gets the version and date appended, and the ampersand between them is
    // escaped. LibPath names the LIB folder under the root, not the one under the base folder from
    // which the updater is copied.
    const QString expected =
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<DURUziziva>\n"
                "    <SysInfo>\n"
                "        <ID>c01</ID>\n"
                "        <ChineseName>Quillon</ChineseName>\n"
                "        <Version>115.00</Version>\n"
                "        <VerDate>1150415</VerDate>\n"
                "        <ExePath>%1</ExePath>\n"
                "        <ExeName>%2</ExeName>\n"
                "        <DocPath>%3</DocPath>\n"
                "        <DBPath>%4</DBPath>\n"
                "        <LibPath>%5</LibPath>\n"
                "        <Debug>false</Debug>\n"
                "    </SysInfo>\n"
                "    <SysUpdate>\n"
                "        <UpdateURL>https://u.invalid/orv/servletc01update?ver=115.00&amp;verdate=1150415</UpdateURL>\n"
                "        <ProxyServer/>\n"
                "        <HTTPResultType>2</HTTPResultType>\n"
                "        <QuestionTag>true</QuestionTag>\n"
                "    </SysUpdate>\n"
                "</DURUziziva>\n")
            .arg(n(tree.program), executableName("Quillon"), n(folders().documentFolder()), n(tree.base + "DB/"),
                 n(tree.root + "LIB/"));
    EXPECT_EQ(config(), expected);
#if defined(Q_OS_WIN)
    // The pattern stops at the next tag, so the slash of a closing tag does not count as one in
    // the path.
    EXPECT_FALSE(config().contains(QRegularExpression("Path>[^<]*/"))) << "a Windows path with '/'";
    EXPECT_TRUE(config().contains("<ExeName>Quillon.exe</ExeName>"));
#endif
    // An element that was never set is left out, whereas the proxy, set to an empty text, appears
    // as an empty element.
    EXPECT_FALSE(config().contains("EnglishName"));
}

// An address without a port, or a port without an address, gives an empty proxy rather than half
// of one.
TEST_F(HandOffTest, ProxyOnlyWithAddressAndPort)
{
    const struct {
        const char* address;
        const char* port;
        const char* written;
    } cases[] = {{"10.0.0.1", "8080", "10.0.0.1:8080"}, {"10.0.0.1", "", ""}, {"", "8080", ""}};
    for (const auto& c : cases) {
        updateShared([&](SharedSettings& s) {
            s.proxyAddress = c.address;
            s.proxyPort = c.port;
        });
        UpdaterConfig doc = buildUpdaterConfig();
        EXPECT_EQ(doc.sysUpdate().proxyServer(), c.written);
    }
}

TEST_F(HandOffTest, CopiesAndStartsTheUpdaterWithThePathAsOneArgument)
{
    updater("new");
    ASSERT_TRUE(test::writeBytes(updaterCopyPath(), "old copy"));
    const QString path = handOffToUpdater(fake.seams());
    EXPECT_EQ(test::readBytes(updaterCopyPath()), "new");
    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_EQ(fake.started[0].first, tree.program + executableName("RerodurAVO"));
    // The updater gets the path in the system's own form, while the returned path keeps forward
    // slashes; on Windows the two differ.
    EXPECT_EQ(fake.started[0].second, QStringList{QDir::toNativeSeparators(tree.base + "Temp/TAX.xml")});
    EXPECT_EQ(path, tree.base + "Temp/TAX.xml");

    // A second hand-off overwrites both.
    updater("newer");
    updateShared([](SharedSettings& s) { s.version = "115.01"; });
    handOffToUpdater(fake.seams());
    EXPECT_EQ(test::readBytes(updaterCopyPath()), "newer");
    EXPECT_TRUE(config().contains("<Version>115.01</Version>"));
}

// Without an updater the hand-off ends quietly, but TAX.xml has been written all the same.
TEST_F(HandOffTest, AMissingUpdaterStartsNothing)
{
    handOffToUpdater(fake.seams());
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(tree.base + "Temp/TAX.xml"));
}

TEST_F(HandOffTest, AnUnwritableWorkingFolderThrows)
{
    QDir(tree.base + "Temp").removeRecursively();
    // A file named Temp makes it impossible to create TAX.xml beneath it. No updater is placed
    // either, so the write fails before a missing updater could end the call.
    ASSERT_TRUE(test::writeBytes(tree.base + "Temp", "a file in the way"));
    EXPECT_THROW(handOffToUpdater(fake.seams()), StreamError);
}

// Elements come out in the order they were first set, so SysUpdate stands before SysInfo here and
// ExeName before ExePath.
TEST(UpdaterConfig, ElementsInTheOrderFirstSetAndListsAndParsing)
{
    UpdaterConfig doc;
    doc.sysUpdate().setQuestionTag(false);
    doc.sysInfo().setExeName("b");
    doc.sysInfo().setExePath("a");
    // The list works on the document itself: what is added through it appears in toXml without
    // being handed back.
    auto dirs = doc.chkDirAuthList();
    dirs.add().setDirPath("/two");
    // Inserting at 0 puts /one ahead of /two, which was added earlier.
    auto first = dirs.insert(0);
    first.setDirPath("/one");
    first.setFatalErr(true);
    // Despite its name this returns an element to fill, and the same call reads it back after
    // parsing.
    doc.setPorxyServer().setRegRoot("HKCU");
    const QByteArray xml = doc.toXml();
    EXPECT_LT(xml.indexOf("<SysUpdate>"), xml.indexOf("<SysInfo>"));
    EXPECT_LT(xml.indexOf("<ExeName>"), xml.indexOf("<ExePath>"));
    EXPECT_TRUE(xml.contains("<ChkDirAuth DirPath=\"/one\" FatalErr=\"true\"/>"));

    QString error;
    auto back = UpdaterConfig::parse(xml, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_EQ(back->sysInfo().exePath(), "a");
    EXPECT_FALSE(back->sysUpdate().questionTag());
    EXPECT_EQ(back->chkDirAuthList().count(), 2);
    EXPECT_EQ(back->chkDirAuthList()[0].dirPath(), "/one");
    EXPECT_TRUE(back->chkDirAuthList()[0].fatalErr());
    EXPECT_EQ(back->setPorxyServer().regRoot(), "HKCU");

    // In turn: empty input, an unclosed element, a foreign root, mismatched tags and a document
    // that declares an entity.
    for (const char* bad : {"", "<a>", "<Other/>", "<DURUziziva><x></DURUziziva>",
                            "<!DOCTYPE d [<!ENTITY e \"x\">]><DURUziziva>&e;</DURUziziva>"}) {
        EXPECT_FALSE(UpdaterConfig::parse(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    QByteArray deep;
    for (int i = 0; i < 100; ++i) deep += "<DURUziziva>";
    // The error text is optional; parse can be called without it.
    EXPECT_FALSE(UpdaterConfig::parse(deep).has_value());
}

} // namespace
} // namespace quillon
