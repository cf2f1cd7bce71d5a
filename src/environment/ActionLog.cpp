/*
 * Appends timestamped event lines to a text log and cuts an overlong log back to its first lines.
 * Both entry points probe the log before touching it and throw ProgramEnd when the probe fails,
 * while a failed open after a good probe is ignored. No handle or state survives a call: the path,
 * the clock and the message boxes are fetched each time.
 */
#include "environment/ActionLog.h"

#include "environment/FileAccess.h"
#include "environment/FolderLayout.h"
#include "environment/ProgramEnd.h"
#include "platform/AnsiCodec.h"
#include "platform/Seams.h"

#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

QString executableName()
{
    return QFileInfo(runningExecutablePath()).fileName();
}

// Byte length of the first `maxLines` lines (CR LF, LF or CR each end one), or -1 when the
// bytes hold no more lines than that.
qsizetype cutAfterLines(const QByteArray& bytes, int maxLines)
{
    int lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        // With maxLines 1, the four bytes a, CR, LF, b give 3: the pair counts once and the cut
        // falls after LF. Without the b the cut would be the full size, so -1 says there is
        // nothing to remove.
        if (++lines == maxLines) return i + 1 < bytes.size() ? i + 1 : -1;
    }
    return -1;
}

} // namespace

QString actionLogLine(const QDateTime& when, const QString& executable, const QString& text)
{
    QString clean = text;
    // An event must stay on one line, or the line count used for trimming would be wrong.
    for (QChar& c : clean)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return when.toString(QStringLiteral("yyyy/MM/dd-hh:mm:ss ")) + executable + QLatin1Char(' ') + clean;
}

void trimActionLog(const Seams& seams)
{
    const QString path = folders().actionLogPath();
    if (!QFileInfo::exists(path)) return;
    if (checkFileAccess(kActionLogName, path, false, *seams.boxes) != 0)
        throw ProgramEnd(kActionLogName + fileAccessMessage(testFileAccess(path)));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = in.readAll();
    in.close();
    const qsizetype cut = cutAfterLines(bytes, kActionLogMaxLines);
    if (cut < 0) return;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes.left(cut));
}

void writeActionLog(const Seams& seams, const QString& text)
{
    const FolderLayout layout = folders();
    const QString path = layout.actionLogPath();
    if (QFileInfo::exists(path)) {
        if (testFileAccess(path) != 0) throw ProgramEnd(kActionLogName + fileAccessMessage(testFileAccess(path)));
    } else {
        // Code -1 (files only) is good enough here, since the log needs no sub-folder; -2 and
        // below stop the program.
        const int code = testFolderAccess(layout.baseFolder(), *seams.clock);
        if (code < -1) {
            showFolderAccessError(layout.baseFolder(), kActionLogName, code, *seams.boxes);
            throw ProgramEnd(folderAccessErrorText(layout.baseFolder(), kActionLogName, code));
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(toAnsi(actionLogLine(seams.clock->now(), executableName(), text) + QStringLiteral("\r\n")));
}

} // namespace quillon
