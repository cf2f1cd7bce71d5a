#pragma once
// The structured entries the JSON form puts beside the system's padded texts: each finding
// of the format check's report, of the fatal message and of an error's detail as an object
// with the file's line number. The texts themselves stay as they are.
#include "Json.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace quillon::cli {

// JSON arrays of objects, each with "line", in UTF-8.
QByteArray formatCheckFindingsJson(const QString& report); // line, table, serial, field, fieldName, message
QByteArray fatalLinesJson(const QString& message);         // line, kind, message
// A detail is read in pieces of about `pieceSize` characters on the cores (0: the default;
// tests make them small).
QByteArray detailFindingsJson(QStringView detail, qsizetype pieceSize = 0); // line, field, label, value, kind

// The same array appended to `pieces`, made on the cores when they are built.
void appendDetailFindingsLater(JsonPieces& pieces, QStringView detail, qsizetype pieceSize = 0);

} // namespace quillon::cli
