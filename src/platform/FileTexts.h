#pragma once
// The system's texts for a file or folder that cannot be written, read, opened or made: each
// kind from one function, in the few forms the system words it. The path is shown in the
// system's own form (backslashes on Windows), whichever form it is given in.
#include <QString>

namespace quillon {

enum class PathInText {
    Quoted,         // 無法寫入檔案 "path".
    AfterColon,     // 無法寫入檔案:path
    AfterFullWidth, // 無法開啟檔案：path
    Plain,          // 無法寫入檔案 path
};

QString cannotWriteFileText(const QString& path, PathInText form = PathInText::Quoted);
QString cannotReadFileText(const QString& path, PathInText form = PathInText::AfterColon);
QString cannotOpenFileText(const QString& path, PathInText form = PathInText::Quoted);
// 無法產生目錄:path
QString cannotMakeFolderText(const QString& path);

} // namespace quillon
