#pragma once
// Checks of Taiwanese identification numbers: the eight-digit business identification
// number (BAN), the ten-character national ID and the other ten-character layouts.
#include <QString>
#include <QStringView>

namespace quillon {

// Trimmed text of ten characters: an upper-case letter and nine digits.
bool isNationalIDFormat(QStringView text);
// National ID format and a valid check digit.
bool isNationalID(QStringView text);
// Ten characters (letters in either case): a national ID layout, two letters and eight
// digits, or eight digits and two letters.
bool isForeignIDFormat(QStringView text);
// Eight digits with a valid weighted check (including the seventh-digit-7 rule).
bool isBAN(QStringView text);
// The BAN a filing's file name declares: the name without its folder, up to its first "."
// (the whole name when it has none).
QString banOfFileName(const QString& path);
// True when the trimmed number is WRONG for its kind code (0..8; any other kind is wrong).
bool checkIDByKind(QStringView text, bool emptyAllowed, qint64 kind);

} // namespace quillon
