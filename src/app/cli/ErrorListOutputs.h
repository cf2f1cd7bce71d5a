#pragma once
// Where the error lists of a batch go (--error-pdf DIR, --save-text FILE), so that no output
// silently replaces another: the first file of a BAN writes DIR/ErrLst/<year>/<BAN>-錯誤清單.pdf
// as the desktop program does, the second of the same BAN <BAN>-錯誤清單-2.pdf, the third -3,
// in input order. A file without an error list removes the list an older run left at its
// name, and says so, so that no stale list looks current.
#include "VerifyJob.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillon::cli {

class ErrorListOutputs {
public:
    // Numbers the files of each BAN in input order.
    explicit ErrorListOutputs(const std::vector<VerifyJobResult>& results);

    // The name within DIR/ErrLst/<year>/ of result i's PDF.
    QString pdfName(size_t i) const;

    // Writes, replaces or removes result i's PDF in folder; false (told on standard error)
    // when it could not.
    bool updatePdf(const QString& folder, size_t i) const;

    // The same for --save-text: the framed list in code page 950, or no file at all.
    static bool updateText(const QString& path, const VerifyJobResult& result);

private:
    const std::vector<VerifyJobResult>& m_results;
    std::vector<int> m_ordinal; // 1 for the first file of its BAN, 2 for the second, ...
    mutable bool m_swept = false; // the output folder's stale staging removed
};

} // namespace quillon::cli
