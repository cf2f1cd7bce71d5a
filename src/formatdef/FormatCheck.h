#pragma once
// The line-by-line format check of a filing file against the table-definition document:
// table and card of each line, field count, field lengths and value checks. Errors gather in
// two lists and reach the caller's callback in one piece at the end.
#include "formatdef/DataTypeCheck.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <functional>

namespace quillon {

// Result codes of CheckTextFormat.
enum FormatCheckCode : int {
    kFormatPassed = 0,     // also: no file, no document, or field checks off and structure clean
    kFormatFieldCount = 1, // field-count mismatches only
    kFormatTooLong = 2,    // structure clean, some field longer than defined
    kFormatStructure = 3,  // short line, serial number length, or table/card not defined
    kFormatValues = 5,     // structure and sizes clean, some value check failed
};

// The text is the reported list, each line ended by CR LF.
using FormatErrorCallback = std::function<void(const QString& text)>;

// How a check reads the lines: from the UTF-8 bytes (the program's way), or from their
// decoded text with every name looked up anew on each line, the plain reading tests hold
// the first against. The report is the same.
enum class FormatCheckReading { Utf8, DecodedText };

// The table selector the Verify command passes.
inline constexpr QStringView kC00Selector = u"C00";

// How one check runs. Only checkFields and tableSelector change the report.
struct FormatCheckOptions {
    // Lengths and values are checked as well as each line's table, card and field count.
    bool checkFields = true;
    // The table every line belongs to ("C00" and "X00" pick it by the third value); empty
    // names it by the second value.
    QStringView tableSelector = kC00Selector;
    // A file is checked in pieces of about this many bytes of whole lines, on several cores
    // when it has several. Tests make it small to put piece boundaries into small files.
    qsizetype pieceSize = qsizetype(1) << 16;
    FormatCheckReading reading = FormatCheckReading::Utf8;
};

// True when the file exists, is valid UTF-8 and starts with EF BB BF.
bool hasUTF8BOM(const QString& fileName);
// The same test of a file's bytes already in memory.
bool hasUTF8BOMBytes(QByteArrayView bytes);

// Checks the file (missing file or no document: 0 at once). A document that lacks a member
// the check needs throws JsonError, an unreadable file StreamError, a file that is not valid
// UTF-8 StreamError; in each case the gathered list is still reported first.
// Safe to run on several threads at once with the same document.
int checkTextFormat(const QString& fileName, const QJsonObject* definitions, const FormatCheckOptions& options,
                    const FormatErrorCallback& onError = {});

// The same check on the file's bytes already in memory.
int checkTextFormatBytes(QByteArrayView bytes, const QJsonObject* definitions, const FormatCheckOptions& options,
                         const FormatErrorCallback& onError = {});
// The same, naming the file `name` where the bytes are not UTF-8.
int checkTextFormatBytes(QByteArrayView bytes, const QString& name, const QJsonObject* definitions,
                         const FormatCheckOptions& options, const FormatErrorCallback& onError = {});

} // namespace quillon
