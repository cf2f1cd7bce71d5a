#pragma once
// The error-list PDF of one file, inside the painting library.
#include <QString>
#include <QStringList>

namespace quillon::cli {

// Writes outputFolder + "ErrLst/" + year + "/" + ban + "-錯誤清單.pdf", with the page images
// staged in outputFolder, which must be private to this run; false when it was not written,
// with the export's reason in *error when it gave one.
bool writeErrorListPdf(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                       QString* error);

} // namespace quillon::cli
