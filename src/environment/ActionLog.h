#pragma once
// The action log "ActionPV.Log" in the base folder P: one line per event in the system's ANSI
// code page, "yyyy/MM/dd-hh:mm:ss <executable> <text>" CR LF, kept to its first 1000 lines.
// It is opened, written and closed per line, so other programs may share it.
#include <QDateTime>
#include <QString>

namespace quillon {

struct Seams;

inline constexpr int kActionLogMaxLines = 1000;
inline const QString kActionLogName = QStringLiteral("ActionPV.Log");
inline const QString kLogStarted = QStringLiteral("系統啟動.");
inline const QString kLogEnded = QStringLiteral("系統結束.");

// Once at start, before anything is written: a log that is not fully accessible shows its
// message and ends the program (ProgramEnd); a longer log loses the lines after the 1000th.
void trimActionLog(const Seams& seams);
// Appends one line (control characters become blanks). An inaccessible log ends the program
// (ProgramEnd): silently when the file exists, after the folder message when it cannot be
// created. Other write failures lose the line.
void writeActionLog(const Seams& seams, const QString& text);

// The line as written, without its CR LF.
QString actionLogLine(const QDateTime& when, const QString& executableName, const QString& text);

} // namespace quillon
