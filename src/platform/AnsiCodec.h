#pragma once
// The system's ANSI code page: Traditional Chinese, code page 950. Everything that
// writes or reads "ANSI" text goes through these two functions.
#include <QByteArray>
#include <QString>

namespace quillon {

// Characters CP950 cannot hold become "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

} // namespace quillon
