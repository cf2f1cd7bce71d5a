#include "platform/Settings.h"
#include "platform/SystemSeams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillon;

TEST(Settings, IniOverridesBuiltInAndSetWins)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quillon.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Test]\nName=fromIni\n");
    }
    Settings& s = Settings::Instance();
    EXPECT_EQ(s.Value("Test/Name", "builtIn"), "builtIn");
    s.LoadIniFile(ini);
    EXPECT_EQ(s.Value("Test/Name", "builtIn"), "fromIni");
    s.Set("Test/Name", "set");
    EXPECT_EQ(SettingValue("Test/Name", "builtIn"), "set");
    s.Reset("Test/Name");
    EXPECT_EQ(s.Value("Test/Name", "builtIn"), "builtIn");
}

TEST(QSettingsStore, ReadsBackWhatItWrote)
{
    QTemporaryDir dir;
    QSettingsStore store(dir.filePath("store.ini"));
    EXPECT_FALSE(store.KeyExists("Software\\Kova\\Orv"));
    EXPECT_FALSE(store.ReadString("Software\\Kova\\Orv", "VUploadPath").has_value());
    store.WriteString("Software\\Kova\\Orv", "VUploadPath", "C:\\Out\\");
    EXPECT_TRUE(store.KeyExists("Software\\Kova\\Orv"));
    EXPECT_EQ(store.ReadString("Software\\Kova\\Orv", "VUploadPath").value(), "C:\\Out\\");
}
