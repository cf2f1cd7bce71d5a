#pragma once
// The structured entries the JSON form puts beside the system's padded texts: each finding
// of the format check's report, of the fatal message and of an error's detail as an object
// with the file's line number. The texts themselves stay as they are.
#include <QString>

namespace quillon::cli {

// JSON arrays of objects, each with "line".
QString formatCheckFindingsJson(const QString& report); // line, table, serial, field, fieldName, message
QString fatalLinesJson(const QString& message);         // line, kind, message
QString detailFindingsJson(const QString& detail);      // line, field, label, value, kind

} // namespace quillon::cli
