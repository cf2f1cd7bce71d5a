/*
 * Checks which source wins for a setting (built-in default, ini file or explicit set) and that a
 * settings store reads back its own writes. The first test works on the shared Settings instance,
 * so it ends with a reset that takes its key back to the default.
 */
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
        // The inner scope closes the file, so the text is on disk before loadIniFile reads it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Test]\nName=fromIni\n");
    }
    Settings& s = Settings::instance();
    EXPECT_EQ(s.value("Test/Name", "builtIn"), "builtIn");
    s.loadIniFile(ini);
    EXPECT_EQ(s.value("Test/Name", "builtIn"), "fromIni");
    s.set("Test/Name", "set");
    EXPECT_EQ(settingValue("Test/Name", "builtIn"), "set");
    // Reset drops the ini value along with the set one: the next read gives builtIn, not fromIni.
    s.reset("Test/Name");
    EXPECT_EQ(s.value("Test/Name", "builtIn"), "builtIn");
}

TEST(SystemSettingsStore, ReadsBackWhatItWrote)
{
    QTemporaryDir dir;
    SystemSettingsStore store(dir.filePath("store.ini"));
    EXPECT_FALSE(store.keyExists("Software\\Kova\\Orv"));
    EXPECT_FALSE(store.readString("Software\\Kova\\Orv", "VUploadPath").has_value());
    store.writeString("Software\\Kova\\Orv", "VUploadPath", "C:\\Out\\");
    EXPECT_TRUE(store.keyExists("Software\\Kova\\Orv"));
    EXPECT_EQ(store.readString("Software\\Kova\\Orv", "VUploadPath").value(), "C:\\Out\\");
}
