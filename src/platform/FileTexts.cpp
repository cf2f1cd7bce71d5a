/*
 * Composes the user's failure sentences: each public function pairs its fixed wording with a path,
 * and one shared helper puts the path in native separators and joins the two.
 */
#include "platform/FileTexts.h"

#include <QDir>

namespace quillon {
namespace {

// The user reads the path as the system writes it: C:\KOVA\ORV\... on Windows.
QString withPath(const QString& what, const QString& given, PathInText form)
{
    const QString path = QDir::toNativeSeparators(given);
    switch (form) {
    // Of the four forms, this alone closes with a full stop.
    case PathInText::Quoted: return what + QStringLiteral(" \"") + path + QStringLiteral("\".");
    case PathInText::AfterColon: return what + QLatin1Char(':') + path;
    case PathInText::AfterFullWidth: return what + QChar(0xFF1A) + path;
    case PathInText::Plain: return what + QLatin1Char(' ') + path;
    }
    // Reached only by a value outside the enumerators; wording and path are then joined with
    // nothing between them.
    return what + path;
}

} // namespace

QString cannotWriteFileText(const QString& path, PathInText form)
{
    return withPath(QStringLiteral("無法寫入檔案"), path, form);
}

QString cannotReadFileText(const QString& path, PathInText form)
{
    return withPath(QStringLiteral("無法讀取檔案"), path, form);
}

QString cannotOpenFileText(const QString& path, PathInText form)
{
    return withPath(QStringLiteral("無法開啟檔案"), path, form);
}

QString cannotMakeFolderText(const QString& path)
{
    return withPath(QStringLiteral("無法產生目錄"), path, PathInText::AfterColon);
}

} // namespace quillon
