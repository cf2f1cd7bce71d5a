// Libraries planted in the program's folder, where Qt would look for plugins, are not loaded:
// a copy of the probe (started like Quillon) runs from a folder holding real plugin libraries
// whose loading leaves a mark on disk.
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString binaryDir = qEnvironmentVariable("QUILLON_BINARY_DIR") + QStringLiteral("/tests/gui");
// The program as it is named in its folder ("Quillon", "Quillon.exe").
const QString program = QStringLiteral("Quillon") + QStringLiteral(QUILLON_EXE_SUFFIX);

struct Plant {
    const char* library;
    const char* folder;
};
const Plant plants[] = {
    {"PlantedImageFormat", "imageformats"},
    {"PlantedPlatform", "platforms"},
    {"PlantedTheme", "platformthemes"},
    {"PlantedInputContext", "platforminputcontexts"},
};

struct ProbeRun {
    int exitCode = -1;
    QString output;
    QString errors;
    QStringList loaded; // kinds of planted library that were loaded, in order
};

class PluginFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("BIN")));
        ASSERT_TRUE(QFile::copy(binaryDir + QStringLiteral("/quillon-plugin-probe" QUILLON_EXE_SUFFIX), bin(program)));
    }

    QString bin(const QString& name) const { return m_root.filePath(QStringLiteral("BIN/") + name); }

    // Puts every planted library into `folder`/<its plugin type>/.
    static void plantAll(const QString& folder)
    {
        for (const Plant& plant : plants) {
            const QString type = QDir(folder).filePath(QString::fromUtf8(plant.folder));
            ASSERT_TRUE(QDir().mkpath(type));
            const QString library = QStringLiteral(QUILLON_MODULE_NAME).arg(QString::fromUtf8(plant.library));
            ASSERT_TRUE(QFile::copy(binaryDir + QStringLiteral("/planted/") + library, QDir(type).filePath(library)))
                << library.toStdString();
        }
    }

    ProbeRun start(const QStringList& options = {}) const
    {
        const QString marker = m_root.filePath(QStringLiteral("marker"));
        QFile::remove(marker);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
        environment.insert(QStringLiteral("QUILLON_PLANTED_MARKER"), marker);
        environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(
            bin(program),
            options + QStringList{qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/resources/pictures/stamp.png")});
        ProbeRun run;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Lines as the probe and the libraries meant them (Windows' text mode adds a CR to each).
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput()).remove(u'\r');
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        QFile file(marker);
        if (file.open(QIODevice::ReadOnly))
            run.loaded = QString::fromUtf8(file.readAll()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
        return run;
    }

    QTemporaryDir m_root;
};

TEST_F(PluginFolders, PlantedInTheProgramFolderAreNotLoaded)
{
    plantAll(bin(QString()));

    // Without the guard the same start loads them: the theme while the application is
    // constructed, the image format when the picture is read.
    const ProbeRun unguarded = start({QStringLiteral("--unguarded")});
    EXPECT_EQ(unguarded.exitCode, 0) << unguarded.errors.toStdString();
    EXPECT_TRUE(unguarded.loaded.contains(QStringLiteral("platformthemes"))) << unguarded.loaded.join(u' ').toStdString();
    EXPECT_TRUE(unguarded.loaded.contains(QStringLiteral("imageformats"))) << unguarded.loaded.join(u' ').toStdString();

    const ProbeRun guarded = start();
    EXPECT_EQ(guarded.exitCode, 0) << guarded.errors.toStdString();
    EXPECT_TRUE(guarded.loaded.isEmpty()) << guarded.loaded.join(u' ').toStdString();
    EXPECT_TRUE(guarded.output.contains(QStringLiteral("read 585x581\n"))) << guarded.output.toStdString();
}

TEST_F(PluginFolders, OnlyQtsOwnPluginFolderIsSearchedAndItsPluginsStillLoad)
{
    const ProbeRun run = start();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList paths = run.output.split(u'\n').filter(QRegularExpression(QStringLiteral("^path ")));
    EXPECT_EQ(paths, QStringList{QStringLiteral("path ") + QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath()});
    // The program's folder went onto the search path through this process's environment, which
    // is restored before the program starts anything else.
    EXPECT_TRUE(run.output.contains(QStringLiteral("QT_PLUGIN_PATH unset\n"))) << run.output.toStdString();
    // gif and jpeg come from Qt's own image-format plugins.
    const QString formats = run.output.section(QStringLiteral("formats "), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(formats.split(u' ').contains(QStringLiteral("gif"))) << formats.toStdString();
    EXPECT_TRUE(formats.split(u' ').contains(QStringLiteral("jpeg"))) << formats.toStdString();
}

TEST_F(PluginFolders, AQtConfigurationBesideTheProgramStopsItBeforeQtStarts)
{
    // A configuration that points Qt's plugin folder at the planted libraries.
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    plantAll(elsewhere);
    for (const char* name : {"qt.conf", "qt6.conf"}) {
        SCOPED_TRACE(name);
        QFile configuration(bin(QString::fromUtf8(name)));
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write("[Paths]\nPrefix=" + QFile::encodeName(elsewhere) + "\nPlugins=.\n");
        configuration.close();

        const ProbeRun unguarded = start({QStringLiteral("--unguarded")});
        EXPECT_TRUE(unguarded.loaded.contains(QStringLiteral("platforms"))) << unguarded.loaded.join(u' ').toStdString();

        const ProbeRun guarded = start();
        EXPECT_EQ(guarded.exitCode, 1);
        EXPECT_TRUE(guarded.loaded.isEmpty()) << guarded.loaded.join(u' ').toStdString();
        EXPECT_TRUE(guarded.errors.contains(QDir::toNativeSeparators(configuration.fileName()) +
                                            QStringLiteral(" is not part of the installation")))
            << guarded.errors.toStdString();
        ASSERT_TRUE(configuration.remove());
    }
}

} // namespace
