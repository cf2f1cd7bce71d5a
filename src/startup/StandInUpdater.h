#pragma once
// The stand-in for the suite's updater (executable "Dederov"): it performs no update and no
// network access. It reads the TAX.xml it is given and starts the program named by
// SysInfo/ExePath and SysInfo/ExeName with the single argument "VurizizUvodove".
#include <QString>
#include <QStringList>

class QTextStream;

namespace quillon {

class Shell;

// `arguments` are those after the updater's own name; the first is the path of TAX.xml.
// Returns the exit status: 0 when the program was started, 1 (with a message on `err`) when
// TAX.xml is missing, malformed or names no program, or the start failed.
int runStandInUpdater(const QStringList& arguments, Shell& shell, QTextStream& err);

} // namespace quillon
