#pragma once
// The framed error list: header, column heading, the body line by line, the total and the
// closing sentence. The error dialog, the command-line tool and the PDF report all show
// this one text.
#include <QString>
#include <QStringList>

namespace quillon {

struct ErrorListFrame {
    QString year;      // the filing year, "114"
    QString ban;       // the file's business identification number
    QString extension; // ".C01"
    QString version;   // "115.00 1150415"
    QString printDate; // "114/06/05"
};

// The body split at its hard line breaks (CR LF, LF or CR), as the dialog's text control
// holds it: a final line break adds no empty line.
QStringList errorListBodyLines(const QString& body);

// The whole framed text; every line ends with CR LF. kind "1" heads the list as format
// errors, any other kind as content errors.
QString frameErrorList(const QString& body, const QString& kind, int count, const ErrorListFrame& frame);

// The version text of the frame from the four product-version numbers: "%d.%.02d %.3d%.4d".
QString errorListVersionText(int major, int minor, int release, int build);

// "yyy/MM/dd" from a seven-digit ROC date.
QString errorListPrintDate(const QString& rocDate);

} // namespace quillon
