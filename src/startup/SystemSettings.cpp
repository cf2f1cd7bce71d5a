#include "startup/SystemSettings.h"

#include "crypto/CryptFile.h"
#include "crypto/CryptoSettings.h"
#include "platform/Seams.h"
#include "platform/SysText.h"
#include "startup/FileAccess.h"
#include "startup/FileHelpers.h"
#include "startup/Folders.h"
#include "startup/ProgramEnd.h"
#include "startup/SharedSettings.h"
#include "startup/StandardBoxes.h"
#include "startup/StartupSettings.h"
#include "startup/TaxCom.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace quillon {
namespace {

const QString kInternetSettingsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// Deletes a file when the scope ends, also when an error leaves it.
struct RemoveOnExit {
    QString path;
    ~RemoveOnExit() { DeleteFileForce(path); }
};

qint64 numberOf(const QString& item)
{
    bool ok = false;
    const qint64 n = item.toLongLong(&ok);
    return ok ? n : 0;
}

bool isTrue(const std::optional<QString>& v)
{
    if (!v) return false;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    return ok ? n != 0 : v->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString GetProxyServer(SettingsStore& store, const QString& productCode)
{
    try {
        // Registry names compare case-insensitively: "KOVA\orv" is the system's own key.
        QString key = QStringLiteral("Software\\KOVA\\") + productCode;
        if (key.compare(kSystemRegistryKey, Qt::CaseInsensitive) == 0) key = kSystemRegistryKey;
        QString proxy = store.ReadString(key, QStringLiteral("ProxyServer")).value_or(QString());
        if (proxy.isEmpty() && isTrue(store.ReadString(kInternetSettingsKey, QStringLiteral("ProxyEnable"))))
            proxy = store.ReadString(kInternetSettingsKey, QStringLiteral("ProxyServer")).value_or(QString());
        return proxy;
    } catch (...) {
        return {};
    }
}

void PrepareProxySettings(const Seams& seams)
{
    const QString root = Folders().RootFolder();
    const int code = TestFolderWritable(root, *seams.clock);
    if (code < -1) {
        ShowFolderAccessError(root, kProxyIniName, code, *seams.boxes);
        throw ProgramEnd(FolderAccessErrorText(root, kProxyIniName, code));
    }
    QSettings ini(root + kProxyIniName, QSettings::IniFormat);
    const QString proxy = GetProxyServer(*seams.store, QStringLiteral("orv"));
    if (!SysTrim(proxy).isEmpty()) {
        static const QRegularExpression separators(QStringLiteral("[: ]"));
        const QStringList pieces = proxy.split(separators, Qt::SkipEmptyParts);
        ini.setValue(QStringLiteral("SSL/PROXY_IP"), pieces.value(0));
        ini.setValue(QStringLiteral("SSL/PROXY_PORT"), pieces.value(1));
        ini.sync();
    }
    const QString address = ini.value(QStringLiteral("SSL/PROXY_IP")).toString();
    const QString port = ini.value(QStringLiteral("SSL/PROXY_PORT")).toString();
    UpdateShared([&](SharedSettings& s) {
        s.proxyAddress = address;
        s.proxyPort = port;
    });
}

int CompareVersions(const QString& a, const QString& b)
{
    static const QRegularExpression separators(QStringLiteral("\\.| +"));
    const QStringList items = (a + QLatin1Char('.') + b).split(separators);
    for (int pair = 0; pair < 3; ++pair) {
        const qint64 x = numberOf(items.value(pair)), y = numberOf(items.value(pair + 3));
        if (x > y) return pair + 1;
        if (x < y) return -(pair + 1);
    }
    return 0;
}

void EnsureFolders(const QString& path, const Seams& seams, TMessagesManager& table)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString level = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        level += part + QLatin1Char('/');
        if (QFileInfo(level).isDir()) continue;
        if (QDir().mkdir(level) || QDir().mkdir(level) || QFileInfo(level).isDir()) continue;
        ShowTableMessage(*seams.boxes, table, QStringLiteral("TAXE0101"), {QDir::toNativeSeparators(level)}, BoxKind::Error);
        return; // the levels below it cannot exist either
    }
}

QString ROCDate(const QDate& day)
{
    return QString::number(day.year() - 1911).rightJustified(3, QLatin1Char('0')) +
           QString::number(day.month()).rightJustified(2, QLatin1Char('0')) +
           QString::number(day.day()).rightJustified(2, QLatin1Char('0'));
}

QString ExecutableVersion(int major, int minor)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor).rightJustified(2, QLatin1Char('0'));
}

QString ExecutableVersionDate(int release, int build)
{
    return QString::number(release).rightJustified(3, QLatin1Char('0')) +
           QString::number(build).rightJustified(4, QLatin1Char('0'));
}

namespace {

void loadMessageTable(TdmTAXCom& com, const FolderLayout& f, const QString& working)
{
    const QString table = f.ProgramFolder() + kMessageTableName;
    if (!QFileInfo::exists(table)) return;
    const QString plain = working + QStringLiteral("Tmp.dat");
    RemoveOnExit cleanup{plain};
    com.CryptFile(table, plain, crypto_settings::DataFilePassword(), CryptDecrypt, TTaxType::Kind5);
    MakePrivate(plain);
    com.MsgManager.LoadFromCSVFile(plain, TextEncoding::Utf8);
}

void stampVersion(TdmTAXCom& com, const FolderLayout& f, const QString& working)
{
    const QString version = ExecutableVersion(com.VerControl.FileVersionMajor(), com.VerControl.FileVersionMinor());
    const QString date = ExecutableVersionDate(com.VerControl.FileVersionRelease(), com.VerControl.FileVersionBuild());
    TMessagesManager& table = com.MsgManager;
    const QString tableVersion = table.GetMsgText(QStringLiteral("TAXVERSION"));
    const QString tableDate = table.GetMsgText(QStringLiteral("TAXVERDATE"));
    if (!(tableVersion + tableDate).isEmpty() &&
        CompareVersions(version + QLatin1Char(' ') + date, tableVersion + QLatin1Char(' ') + tableDate) <= 0)
        return;
    table.SetMsgText(QStringLiteral("TAXVERSION"), version);
    table.SetMsgText(QStringLiteral("TAXVERDATE"), date);
    const QString csv = working + QStringLiteral("c01.csv");
    RemoveOnExit cleanup{csv};
    table.SaveToCSVFile(csv, TextEncoding::Utf8, false);
    MakePrivate(csv);
    com.CryptFile(csv, f.ProgramFolder() + kMessageTableName, crypto_settings::DataFilePassword(), CryptEncrypt,
                  TTaxType::Kind5);
}

QString updateAddress(const QString& today, const QString& deadline)
{
    const bool season = today >= startup_settings::SeasonStart() && today <= deadline;
    return season ? startup_settings::SeasonUpdateServer() + QStringLiteral("/orv/servletc01update?")
                  : startup_settings::OffSeasonServer() + QStringLiteral("/svc/servletc01update?");
}

} // namespace

void InitSystemSettings(const Seams& seams, TdmTAXCom& com)
{
    const FolderLayout f = Folders();
    const QString working = f.WorkingFolder();
    UpdateShared([&](SharedSettings& s) {
        s.programFolder = f.ProgramFolder();
        s.workingFolder = working;
    });
    ForceFolder(working);
    MakePrivateFolder(working);
    SetHidden(working);

    loadMessageTable(com, f, working);
    stampVersion(com, f, working);

    const QString today = ROCDate(seams.clock->Now().date());
    const QString version = com.MsgManager.GetMsgText(QStringLiteral("TAXVERSION"));
    const QString date = com.MsgManager.GetMsgText(QStringLiteral("TAXVERDATE"));
    QString logFolder;
    UpdateShared([&](SharedSettings& s) {
        s.productCode = QStringLiteral("c01");
        s.systemName = QStringLiteral("Quillon");
        s.version = version;
        s.versionDate = date;
        s.updateAddress = updateAddress(today, s.filingDeadline);
        s.helpPageAddress = startup_settings::PortalAddress() + QStringLiteral("/alltax.html?id=4");
        if (s.logFolder.isEmpty()) s.logFolder = f.LogFolder();
        logFolder = s.logFolder;
    });
    EnsureFolders(logFolder, seams, com.MsgManager);
}

} // namespace quillon
