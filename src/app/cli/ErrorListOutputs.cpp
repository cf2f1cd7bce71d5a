#include "ErrorListOutputs.h"

#include "PaintLibrary.h"
#include "Usage.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/OutputStaging.h"
#include "environment/SharedSettings.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/FileReplace.h"
#include "platform/OutputFile.h"
#include "platform/SysText.h"
#include "verify/ErrorListText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace quillon::cli {
namespace {

bool removeStale(const QString& path, const QString& file)
{
    // Only a file or a link can be an older list: a device or FIFO named (/dev/null) stays.
    const EntryFacts facts = entryFacts(path);
    if (!facts.regular && !facts.link) return true;
    if (!QFile::remove(path)) {
        complain(QStringLiteral("cannot remove the older error list %1").arg(path));
        return false;
    }
    complain(QStringLiteral("removed the older error list %1: %2 has no error list now").arg(path, file));
    return true;
}

// A link another user planted at ErrLst or its year folder would take the lists elsewhere
// (as root, anywhere): it is refused, never followed.
bool foreignLinkOnTheWay(const QString& folder)
{
    const QString errLst = QDir(folder).absoluteFilePath(QStringLiteral("ErrLst"));
    for (const QString& step : {errLst, errLst + QLatin1Char('/') + filingYear()}) {
        const EntryFacts facts = entryFacts(step);
        if (facts.link && !facts.ownedByUser) {
            complain(QStringLiteral("refusing %1: it is a link of another user's").arg(step));
            return true;
        }
    }
    return false;
}

} // namespace

// Only a reference to the results is kept, so the vector must outlive this object and keep its
// order, since m_ordinal runs parallel to it.
ErrorListOutputs::ErrorListOutputs(const std::vector<VerifyJobResult>& results) : m_results(results)
{
    QHash<QString, int> seen;
    // A BAN not seen yet starts at 0 and is raised before use: BANs A, B, A give 1, 1, 2.
    for (const VerifyJobResult& r : results) m_ordinal.push_back(++seen[r.report.ban]);
}

QString ErrorListOutputs::pdfName(size_t i) const
{
    const int n = m_ordinal[i];
    return fileNamePart(m_results[i].report.ban) + QStringLiteral("-錯誤清單")
           + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".pdf");
}

bool ErrorListOutputs::updatePdf(const QString& folder, size_t i) const
{
    const VerifyJobResult& r = m_results[i];
    const QString target =
        QDir(folder).absoluteFilePath(QStringLiteral("ErrLst/") + filingYear() + QLatin1Char('/') + pdfName(i));
    const QString shownFile = r.report.file.isEmpty() ? QStringLiteral("the file of BAN ") + r.report.ban : r.report.file;
    if (!m_swept) {
        removeStaleOutputStaging(folder);
        m_swept = true;
    }
    if (foreignLinkOnTheWay(folder)) return false;
    if (r.report.errorList.isEmpty()) return removeStale(target, shownFile);

    // The report writes its own name; it is written in a private folder and then takes
    // the name of its place in the batch.
    if (!QDir().mkpath(QFileInfo(target).path())) {
        complain(cannotWriteIntoText(QFileInfo(target).path()));
        return false;
    }
    QTemporaryDir staging(QDir(folder).absoluteFilePath(QStringLiteral(".quillon-errlst-XXXXXX")));
    if (!staging.isValid()) {
        complain(cannotWriteIntoText(folder));
        return false;
    }
    // Left by a signal, the staging folders go too (the page images inside are the painting
    // library's to remove); folders are registered outermost first, so removed innermost first.
    struct Registered {
        std::vector<int> tickets;
        ~Registered()
        {
            for (int t : tickets) unregisterCleanup(t);
        }
    } registered;
    const QString root = withTrailingSeparator(staging.path());
    for (const QString& f : {root, root + QStringLiteral("ErrLst"), root + QStringLiteral("ErrLst/") + filingYear(),
                             root + QStringLiteral("c01PDF")})
        registered.tickets.push_back(registerCleanup(f));
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) {
        complain(QStringLiteral("cannot paint: the painting library is not loaded"));
        return false;
    }
    try {
        const QString output = withTrailingSeparator(staging.path());
        QString error;
        if (paint->writeErrorListPdf(errorListBodyLines(r.report.errorList), r.report.ban, output, filingYear(), &error)) {
            const QDir written(output + QStringLiteral("ErrLst/") + filingYear());
            const QStringList pdfs = written.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            // An older list is replaced in one step: no moment without either.
            if (pdfs.size() == 1 && moveIntoPlace(written.filePath(pdfs[0]), target)) return true;
        }
        complain(error.isEmpty() ? QStringLiteral("the error-list PDF of %1 could not be written").arg(shownFile) : error);
    } catch (const Error& e) {
        complain(e.message());
    }
    return false;
}

bool ErrorListOutputs::updateText(const QString& path, const VerifyJobResult& result)
{
    const QString shownFile = result.report.file.isEmpty() ? QStringLiteral("the file") : result.report.file;
    removeStaleOutputStaging(QFileInfo(path).absolutePath());
    if (result.report.errorList.isEmpty()) return removeStale(path, shownFile);
    if (!writeOutputFile(path, toAnsi(result.report.errorList))) {
        complain(cannotWriteText(path));
        return false;
    }
    return true;
}

} // namespace quillon::cli
