#pragma once
// The start-up steps that settle the shared settings: the proxy (Upload.Ini in the root
// folder), the version stamp of the message table "c01.dat", the filing season and the
// addresses of the update service, and the log folder.
#include <QDate>
#include <QString>

namespace quillon {

struct Seams;
class SettingsStore;
class CommonServices;
class MessageTable;

inline const QString kMessageTableName = QStringLiteral("c01.dat");
inline const QString kProxyIniName = QStringLiteral("Upload.Ini");

// "ProxyServer" of the product's key, else the desktop's proxy when it is enabled; empty on
// any error.
QString getProxyServer(SettingsStore& store, const QString& productCode);
// Tests the root folder (a missing or unusable one shows its message and ends the program),
// writes a registry proxy to Upload.Ini section "SSL" and reads the proxy address and port
// back into the shared settings.
void prepareProxySettings(const Seams& seams);

// +1/+2/+3 when a's first, second or third number is greater than b's, -1/-2/-3 when it is
// smaller, 0 when they are equal; "115.00 1150415" against "115.00 1150301" gives +3.
int compareVersions(const QString& a, const QString& b);

// Creates each missing level of `path` from the top down; a level that cannot be created
// after two attempts shows "TAXE0101" of the table with that level, and the rest is left.
void ensureFolders(const QString& path, const Seams& seams, MessageTable& table);

// The ROC date yyyMMdd of a day.
QString rocDate(const QDate& day);

// The executable's version ("115.00") and version date ("1150415").
QString executableVersion(int major, int minor);
QString executableVersionDate(int release, int build);

// Loads and stamps the message table, then fixes product code, system name, version, the
// update and help addresses and the log folder. A c01.dat that cannot be decrypted, or a
// table that cannot be written back, throws.
void initSystemSettings(const Seams& seams, CommonServices& com);

} // namespace quillon
