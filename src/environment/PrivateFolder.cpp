/*
 * Creates a working folder and then checks it, whether it is new or was there before, so a caller
 * gets back only a path that passed.
 */
#include "environment/PrivateFolder.h"

#include "environment/FolderLayout.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/PrivateFolders.h"

#include <QDir>

namespace quillon {

QString unsafeFolderText(const QString& folder)
{
    return QStringLiteral("工作資料夾不是本使用者專用的資料夾(須為本人所有、") + privateFolderRule()
           + QStringLiteral("、非連結):") + QDir::toNativeSeparators(folder);
}

QString privateFolderProblem(const QString& folder)
{
    return folderProblem(folder);
}

QString ensurePrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    createPrivateFolder(clean);
    const QString problem = folderProblem(clean);
    // Still missing after the attempt to create it means the creation failed; any other reason
    // means a folder is there but unfit.
    if (problem == QLatin1String("missing")) throw IoError(cannotMakeFolderText(QDir::toNativeSeparators(clean)));
    if (!problem.isEmpty()) throw IoError(unsafeFolderText(clean));
    return withTrailingSeparator(clean);
}

} // namespace quillon
