/*
 * Appends time-stamped lines to the action log and cuts an overlong log at a line limit. Both
 * operations test the access first and throw ProgramEnd when it is refused, while a failure of the
 * open that follows is passed over silently. The path is asked from Folders() on every call, so an
 * overridden layout takes effect at once.
 */
#include "startup/ActionLog.h"

#include "platform/AnsiCodec.h"
#include "platform/Seams.h"
#include "startup/FileAccess.h"
#include "startup/Folders.h"
#include "startup/ProgramEnd.h"

#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

QString executableName() { return QFileInfo(RunningExecutablePath()).fileName(); }

// Byte length of the first `maxLines` lines (CR LF, LF or CR each end one), or -1 when the
// bytes hold no more lines than that.
qsizetype cutAfterLines(const QByteArray& bytes, int maxLines)
{
    int lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        // CR LF counts as one break: stepping on to the LF puts the cut behind the pair. With
        // maxLines 1, "a\r\nb" gives 3.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        // When the last permitted line ends the file, nothing follows it and the answer is -1.
        if (++lines == maxLines) return i + 1 < bytes.size() ? i + 1 : -1;
    }
    return -1;
}

} // namespace

QString ActionLogLine(const QDateTime& when, const QString& executable, const QString& text)
{
    QString clean = text;
    // Control characters become spaces, so a text with line breaks still takes up one line of the
    // log: "a\r\nb" is written with two spaces.
    for (QChar& c : clean)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return when.toString(QStringLiteral("yyyy/MM/dd-hh:mm:ss ")) + executable + QLatin1Char(' ') + clean;
}

void TrimActionLog(const Seams& seams)
{
    const QString path = Folders().ActionLogPath();
    if (!QFileInfo::exists(path)) return;
    if (CheckFileAccess(kActionLogName, path, false, *seams.boxes) != 0)
        throw ProgramEnd(kActionLogName + FileAccessMessage(TestFileAccess(path)));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = in.readAll();
    // Closed here because the same path is opened again for writing below.
    in.close();
    const qsizetype cut = cutAfterLines(bytes, kActionLogMaxLines);
    if (cut < 0) return;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes.left(cut));
}

void WriteActionLog(const Seams& seams, const QString& text)
{
    const FolderLayout layout = Folders();
    const QString path = layout.ActionLogPath();
    if (QFileInfo::exists(path)) {
        if (TestFileAccess(path) != 0) throw ProgramEnd(kActionLogName + FileAccessMessage(TestFileAccess(path)));
    } else {
        const int code = TestFolderAccess(layout.BaseFolder(), *seams.clock);
        // A code of -1 or higher lets the write go on; the append below then creates the file.
        if (code < -1) {
            ShowFolderAccessError(layout.BaseFolder(), kActionLogName, code, *seams.boxes);
            throw ProgramEnd(FolderAccessErrorText(layout.BaseFolder(), kActionLogName, code));
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(ToAnsi(ActionLogLine(seams.clock->Now(), executableName(), text) + QStringLiteral("\r\n")));
}

} // namespace quillon
