#pragma once
// A program started on its own, with an argument list (never a command line).
#include <QString>
#include <QStringList>

namespace quillon {

// Starts `program` without waiting for it; false when it could not be started. On Windows a
// console program started by one without a console (the desktop program) runs without a
// console window of its own.
bool startDetachedProgram(const QString& program, const QStringList& arguments);

} // namespace quillon
