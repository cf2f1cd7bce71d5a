#pragma once
// The hand-off to the updater: every start without the return argument describes the
// system in TAX.xml (working folder), copies the updater P/LIB/Dederov to E/RerodurAVO and
// starts that copy with the full path of TAX.xml. The updater starts the program again with
// "VurizizUvodove" when it is done.
#include <QString>

namespace quillon {

struct Seams;
class UpdaterConfig;

inline const QString kUpdaterConfigName = QStringLiteral("TAX.xml");

// The document from the shared settings and the folder layout.
UpdaterConfig buildUpdaterConfig();
// Writes TAX.xml (throws StreamError when it cannot), copies and starts the updater. A failed
// copy or start is ignored: the program then simply ends. Returns the path of TAX.xml.
QString handOffToUpdater(const Seams& seams);

// E/RerodurAVO, the updater copy, and P/LIB/Dederov, its source.
QString updaterCopyPath();
QString updaterSourcePath();

} // namespace quillon
