#pragma once
// The desktop program's answer to --version or --help, where the one who asked sees it.
#include <QByteArray>
#include <QString>

namespace quillon {

// Writes `text` to standard output. A Windows desktop program started from the Start menu, a
// shortcut or a command prompt has none: there `text` is shown in a message box with `title`.
void answerOnStandardOutput(const QByteArray& text, const QString& title);

// Writes the line `text` to standard error; where a Windows desktop program has none, it is
// shown in a warning box with `title`, so a refusal to start is never silent.
void complainOnStandardError(const QString& text, const QString& title);

} // namespace quillon
