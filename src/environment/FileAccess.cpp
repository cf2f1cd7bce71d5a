/*
 * Finds out what the user may do with a file or folder by trying it, and turns the resulting code
 * into the message to show. File probes only open what is there; folder probes create a
 * short-lived entry and remove it again. The codes link the two halves: a probe returns one, and
 * the message functions map it to text, with an empty text for 0.
 */
#include "environment/FileAccess.h"

#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

QString probeName(const QString& folder, Clock& clock)
{
    // The name changes only once per second, so two probes of one folder within the same second
    // share it.
    return joinPath(folder, clock.now().toString(QStringLiteral("yyyyMMddhhmmss")));
}

// NewOnly makes an existing file of that name fail the probe instead of being overwritten and then
// deleted.
bool probeFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    f.close();
    f.remove();
    return true;
}

bool makeFolder(const QString& name)
{
    return QDir().mkdir(name);
}
bool removeFolder(const QString& name)
{
    return QDir().rmdir(name);
}

} // namespace

int testFileAccess(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return -3;
    // The code is set to the failure of the next step before that step is tried, so each early
    // return reports how far the probe got.
    int code = -2;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return code;
        code = -1;
    }
    // The read-only state counts even for a user the platform would let write anyway.
    if (isReadOnly(path)) return code;
    // ExistingOnly without Truncate leaves the content untouched and creates nothing if the file
    // vanished meanwhile.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) code = 0;
    return code;
}

QString fileAccessMessage(int code)
{
    switch (code) {
    case -3: return QStringLiteral(" 檔案不存在,本系統將中止!");
    case -2: return QStringLiteral(" 檔案存取失敗,本系統將中止!");
    case -1: return QStringLiteral(" 檔案唯讀,無完整存取權限,本系統將中止!");
    default: return {};
    }
}

int checkFileAccess(const QString& fileName, const QString& path, bool silent, MessageBoxes& boxes)
{
    const int code = testFileAccess(path);
    if (!silent && code != 0) boxes.showError(fileName + fileAccessMessage(code));
    return code;
}

int testFolderAccess(const QString& folder, Clock& clock)
{
    if (!QFileInfo(folder).isDir()) return -4;
    const QString name = probeName(folder, clock);
    // The two results add up: -3 + 2 = -1 for a file only, -3 + 1 = -2 for a folder only, -3 + 2 +
    // 1 = 0 for both. The folder reuses the file's name, which works because probeFile has already
    // removed its file.
    int code = -3;
    if (probeFile(name)) code += 2;
    if (makeFolder(name)) {
        code += 1;
        removeFolder(name);
    }
    return code;
}

int testFolderWritable(const QString& folder, Clock& clock)
{
    if (!QFileInfo(folder).isDir()) return -4;
    const QString name = probeName(folder, clock);
    int code = probeFile(name) ? -2 : -3;
    // Here the sub-folder decides: with it -2 becomes 0 and -3 becomes -1; without it the file
    // result is dropped for -99.
    if (makeFolder(name) && removeFolder(name)) return code + 2;
    return -99;
}

QString folderAccessMessage(int code)
{
    switch (code) {
    case -4: return QStringLiteral(" 資料夾不存在");
    case -3: return QStringLiteral(" 資料夾存取失敗");
    case -2: return QStringLiteral(" 資料夾以下僅可存取子資料夾");
    case -1: return QStringLiteral(" 資料夾內僅可以存取檔案,但無法存取子資料夾");
    // No system text exists for a failed sub-folder probe; this one says what failed.
    case -99: return QStringLiteral(" 資料夾無法建立子資料夾");
    default: return {};
    }
}

QString folderAccessErrorText(const QString& folder, const QString& fileName, int code)
{
    return QDir::toNativeSeparators(folder) + folderAccessMessage(code) + QStringLiteral("\r\n") + fileName
           + QStringLiteral("存取失敗");
}

void showFolderAccessError(const QString& folder, const QString& fileName, int code, MessageBoxes& boxes)
{
    boxes.showError(folderAccessErrorText(folder, fileName, code));
}

} // namespace quillon
