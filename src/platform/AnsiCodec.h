#pragma once
// The system's ANSI code page: Traditional Chinese, code page 950. Everything that
// writes or reads "ANSI" text goes through these two functions.
#include <QByteArray>
#include <QString>

namespace quillon {

// Characters CP950 cannot hold become "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

// Strict: false when any byte sequence is one code page 950 does not define (a cut one at
// the end included); `text` holds the whole text otherwise.
bool fromAnsiStrict(const QByteArray& bytes, QString& text);

} // namespace quillon
