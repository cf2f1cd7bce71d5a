#include "startup/SystemSettings.h"

#include "platform/Error.h"

#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "environment/CommonServices.h"
#include "environment/FileAccess.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/ProgramEnd.h"
#include "environment/SharedSettings.h"
#include "environment/StandardBoxes.h"
#include "platform/Seams.h"
#include "platform/SysText.h"
#include "startup/StartupSettings.h"
#include "startup/UploadIni.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillon {
namespace {

const QString kInternetSettingsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// Deletes a file when the scope ends, also when an error leaves it.
struct RemoveOnExit {
    QString path;
    ~RemoveOnExit() { deleteFileForce(path); }
};

// Text that is not a whole number, an empty item included, counts as 0, so compareVersions gets a
// number for whatever it is given.
qint64 numberOf(const QString& item)
{
    bool ok = false;
    const qint64 n = item.toLongLong(&ok);
    return ok ? n : 0;
}

// Takes a number or a word: "1" and "TRUE" are true, while "0", other words and a missing value
// are false.
bool isTrue(const std::optional<QString>& v)
{
    if (!v) return false;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    return ok ? n != 0 : v->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString getProxyServer(SettingsStore& store, const QString& productCode)
{
    try {
        // Registry names compare case-insensitively: "KOVA\orv" is the system's own key.
        QString key = QStringLiteral("Software\\KOVA\\") + productCode;
        if (key.compare(kSystemRegistryKey, Qt::CaseInsensitive) == 0) key = kSystemRegistryKey;
        QString proxy = store.readString(key, QStringLiteral("ProxyServer")).value_or(QString());
        // Windows can keep the server name after the desktop proxy is switched off, so the name
        // counts only while ProxyEnable is set.
        if (proxy.isEmpty() && isTrue(store.readString(kInternetSettingsKey, QStringLiteral("ProxyEnable"))))
            proxy = store.readString(kInternetSettingsKey, QStringLiteral("ProxyServer")).value_or(QString());
        return proxy;
    } catch (const Error&) {
        // A registry that cannot be read means no proxy; running out of memory is no such case.
        return {};
    }
}

void prepareProxySettings(const Seams& seams)
{
    const QString root = folders().rootFolder();
    const int code = testFolderWritable(root, *seams.clock);
    // Only codes below -1 end the program; -1 itself still goes on to the proxy step.
    if (code < -1) {
        showFolderAccessError(root, kProxyIniName, code, *seams.boxes);
        throw ProgramEnd(folderAccessErrorText(root, kProxyIniName, code));
    }
    const QString iniPath = root + kProxyIniName;
    const QString proxy = getProxyServer(*seams.store, QStringLiteral("orv"));
    // A blank registry proxy means Upload.Ini is only read; otherwise the registry value is
    // written to it first. Address and port come from the returned UploadIni in both cases.
    const UploadIni ini = sysTrim(proxy).isEmpty() ? UploadIni::read(iniPath) : UploadIni::writeProxy(iniPath, proxy);
    const QString address = ini.proxyAddress;
    const QString port = ini.proxyPort;
    updateShared([&](SharedSettings& s) {
        s.proxyAddress = address;
        s.proxyPort = port;
    });
}

int compareVersions(const QString& a, const QString& b)
{
    // Splits at a dot or a run of blanks: "115.00 1150415" gives 115, 00 and 1150415.
    static const QRegularExpression separators(QStringLiteral("\\.| +"));
    // Both texts are joined and split together, so items 0 to 2 belong to a and 3 to 5 to b. This
    // holds only when a has exactly three items. Items missing at the end of b count as 0.
    const QStringList items = (a + QLatin1Char('.') + b).split(separators);
    for (int pair = 0; pair < 3; ++pair) {
        const qint64 x = numberOf(items.value(pair)), y = numberOf(items.value(pair + 3));
        if (x > y) return pair + 1;
        if (x < y) return -(pair + 1);
    }
    return 0;
}

void ensureFolders(const QString& path, const Seams& seams, MessageTable& table)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(QLatin1Char('/'));
    // An absolute path starts from "/", and its empty first part is skipped below. "C:/a/b" grows
    // as "C:/", "C:/a/" and "C:/a/b/".
    QString level = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        level += part + QLatin1Char('/');
        if (QFileInfo(level).isDir()) continue;
        // mkdir also fails when the folder exists, so the last check accepts a level that
        // something else created in the meantime.
        if (QDir().mkdir(level) || QDir().mkdir(level) || QFileInfo(level).isDir()) continue;
        showTableMessage(*seams.boxes, table, QStringLiteral("TAXE0101"), {QDir::toNativeSeparators(level)}, BoxKind::Error);
        return; // the levels below it cannot exist either
    }
}

QString rocDate(const QDate& day)
{
    // The ROC year is the Gregorian year less 1911: 1 May 2026 gives 115, 05 and 01, so "1150501".
    // The fixed width lets updateAddress compare dates as text.
    return QString::number(day.year() - 1911).rightJustified(3, QLatin1Char('0'))
           + QString::number(day.month()).rightJustified(2, QLatin1Char('0'))
           + QString::number(day.day()).rightJustified(2, QLatin1Char('0'));
}

QString executableVersion(int major, int minor)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor).rightJustified(2, QLatin1Char('0'));
}

QString executableVersionDate(int release, int build)
{
    // Release 115 and build 415 give "115" and "0415", joined to "1150415", the same form as
    // rocDate.
    return QString::number(release).rightJustified(3, QLatin1Char('0'))
           + QString::number(build).rightJustified(4, QLatin1Char('0'));
}

namespace {

void loadMessageTable(CommonServices& com, const FolderLayout& f, const QString& working)
{
    const QString table = f.programFolder() + kMessageTableName;
    // A missing file is no error: com.messages stays as the caller left it, and stampVersion goes
    // on from there.
    if (!QFileInfo::exists(table)) return;
    const QString plain = working + QStringLiteral("Tmp.dat");
    // Declared before the decryption, so the plain copy is also removed when cryptFile or the load
    // throws.
    RemoveOnExit cleanup{plain};
    com.cryptFile(table, plain, crypto_settings::dataFilePassword(), CryptDirection::Decrypt, DataFileKind::Kind5);
    makePrivate(plain);
    com.messages.loadFromCSVFile(plain, TextEncoding::Utf8);
}

void stampVersion(CommonServices& com, const FolderLayout& f, const QString& working)
{
    const QString version = executableVersion(com.versionInfo.fileVersionMajor(), com.versionInfo.fileVersionMinor());
    const QString date = executableVersionDate(com.versionInfo.fileVersionRelease(), com.versionInfo.fileVersionBuild());
    MessageTable& table = com.messages;
    const QString tableVersion = table.getMsgText(QStringLiteral("TAXVERSION"));
    const QString tableDate = table.getMsgText(QStringLiteral("TAXVERDATE"));
    // A table without any stamp is always stamped; otherwise only a newer executable replaces the
    // stamp. "115.00 1150415" against "115.00 1150301" gives +3, so the table is rewritten; an
    // equal or later table is left alone.
    if (!(tableVersion + tableDate).isEmpty()
        && compareVersions(version + QLatin1Char(' ') + date, tableVersion + QLatin1Char(' ') + tableDate) <= 0)
        return;
    table.setMsgText(QStringLiteral("TAXVERSION"), version);
    table.setMsgText(QStringLiteral("TAXVERDATE"), date);
    const QString csv = working + QStringLiteral("c01.csv");
    RemoveOnExit cleanup{csv};
    table.saveToCSVFile(csv, TextEncoding::Utf8, false);
    makePrivate(csv);
    // Password and file kind must match those in loadMessageTable, or the next start cannot read
    // the table back.
    com.cryptFile(csv, f.programFolder() + kMessageTableName, crypto_settings::dataFilePassword(), CryptDirection::Encrypt,
                  DataFileKind::Kind5);
}

QString updateAddress(const QString& today, const QString& deadline)
{
    // Text comparison works because these are yyyMMdd dates of equal width. Both ends count: with
    // a deadline of 1150601 that day is still in season and 1150602 is not.
    const bool season = today >= startup_settings::seasonStart() && today <= deadline;
    return season ? startup_settings::seasonUpdateServer() + QStringLiteral("/orv/servletc01update?")
                  : startup_settings::offSeasonServer() + QStringLiteral("/svc/servletc01update?");
}

} // namespace

void initSystemSettings(const Seams& seams, CommonServices& com)
{
    const FolderLayout f = folders();
    const QString working = f.workingFolder();
    updateShared([&](SharedSettings& s) {
        s.programFolder = f.programFolder();
        s.workingFolder = working;
    });
    // Made private at once (never first open to others and narrowed after), checked as every
    // working folder is.
    ensurePrivateFolder(working);
    setHidden(working);

    loadMessageTable(com, f, working);
    stampVersion(com, f, working);

    const QString today = rocDate(seams.clock->now().date());
    const QString version = com.messages.getMsgText(QStringLiteral("TAXVERSION"));
    const QString date = com.messages.getMsgText(QStringLiteral("TAXVERDATE"));
    QString logFolder;
    updateShared([&](SharedSettings& s) {
        s.productCode = QStringLiteral("c01");
        s.systemName = QStringLiteral("Quillon");
        s.version = version;
        s.versionDate = date;
        s.updateAddress = updateAddress(today, s.filingDeadline);
        s.helpPageAddress = startup_settings::portalAddress() + QStringLiteral("/alltax.html?id=4");
        if (s.logFolder.isEmpty()) s.logFolder = f.logFolder();
        logFolder = s.logFolder;
    });
    ensureFolders(logFolder, seams, com.messages);
}

} // namespace quillon
