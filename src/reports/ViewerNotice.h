#pragma once
// The notices shown when the desktop cannot open what the program wrote or points to: the
// user is told where it is (in the system's own path form), so that it can be opened by hand.
#include <QDir>
#include <QString>

namespace quillon {

inline QString noViewerText(const QString& fileName)
{
    return QStringLiteral("無法自動開啟以下這個檔案:\n") + QDir::toNativeSeparators(fileName) + QStringLiteral("\n請自行以檢視程式開啟。");
}

inline QString noBrowserText(const QString& address)
{
    return QStringLiteral("無法自動開啟以下這個網址:\n") + address + QStringLiteral("\n請自行以瀏覽器開啟。");
}

} // namespace quillon
