#pragma once
// Filing lines for the verification tests: a valid header, 01 and 02 card that a test
// changes field by field, written as a filing file (CR LF after every line).
#include "support/TestFiles.h"
#include "verify/FilingModule.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quillon::test {

inline const QString kBan = QStringLiteral("76397250");

inline QString headerCard(const QString& ban = kBan)
{
    return ban
           + QStringLiteral(
               "|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780");
}

// Field name -> value; the fields not named keep their valid values.
using Changes = QMap<QString, QString>;

inline QString Card(QStringList names, QStringList values, const Changes& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const qsizetype i = names.indexOf(it.key());
        if (i >= 0) values[i] = it.value();
    }
    return values.join(QLatin1Char('|'));
}

inline QString card01(const Changes& changes = {})
{
    return Card({"R_01", "R_02", "R_03", "R_04", "R_05", "R_06", "R_07", "R_09", "R_10"},
                {kBan, "0000001", "1", "01", "低功耗感測晶片專利", "經授字第11400012345號", "113", "1", "114"}, changes);
}

inline QString card02(const Changes& changes = {})
{
    return Card({"R_01", "R_02", "R_03", "R_04", "R_05", "R_06", "R_07", "R_08", "R_09", "R_10", "R_11", "R_13", "R_14", "R_17",
                 "R_18", "R_19", "R_20", "R_21"},
                {kBan, "0000002", "2", "01", "陳美玲", "A123456789", "0", "12.5", "10000", "125000", "1", "10000", "0", "1",
                 "00012345", "", "", ""},
                changes);
}

inline QString writeFiling(const QTemporaryDir& dir, const QStringList& lines, const QString& name = kBan + ".C01")
{
    const QString path = dir.filePath(name);
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    writeBytes(path, bytes);
    return path;
}

// Reads the lines into the module's record types without the checks of LoadFiling.
inline void readCards(FilingModule& module, const QString& path)
{
    module.clear();
    module.sfC01().setDataFileName(path);
    module.sfC01().execute();
}

} // namespace quillon::test
