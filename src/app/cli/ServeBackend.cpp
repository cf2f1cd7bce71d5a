#include "ServeBackend.h"

#include "PaintLibrary.h"
#include "VerifyJob.h"

#include "crypto/SealedFiling.h"
#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/SharedSettings.h"
#include "environment/ThreadWorkingFolder.h"
#include "formatdef/Definitions.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"
#include "verify/ErrorListText.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace quillon::cli {
namespace {

// The painting library paints one document at a time.
std::mutex g_painting;

// Writes the upload as folder/name, created exclusively and readable by the service only.
QString writeUpload(const serve::Upload& upload, const QString& folder, const QString& sub = QString())
{
    const QString dir = sub.isEmpty() ? folder : folder + sub + QLatin1Char('/');
    if (!sub.isEmpty() && !QDir().mkdir(dir)) throw IoError(QStringLiteral("cannot write into the request's folder"));
    const QString path = dir + upload.name;
    // New only: a name that exists (also a link) is never written through.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(upload.body) != upload.body.size() || !file.flush())
        throw IoError(QStringLiteral("cannot write into the request's folder"));
    file.close();
    return path;
}

// Each worker keeps its filing data module, rules and working folder from upload to upload.
VerifyJob& jobOfThisThread()
{
    thread_local ThreadWorkingFolder folder;
    thread_local VerifyJob job;
    return job;
}

QString outcomeOf(const QByteArray& json)
{
    // The outcome follows the file and the BAN, both escaped: this is its only unescaped form.
    static const QByteArray key = ",\"outcome\":\"";
    const qsizetype at = json.indexOf(key);
    if (at < 0) return QStringLiteral("error");
    const qsizetype from = at + key.size();
    return QString::fromLatin1(json.mid(from, json.indexOf('"', from) - from));
}

VerifyJobResult runJob(const serve::Upload& upload, const QString& path)
{
    const CliSeams::VanSource van = [&](const QString&) { return upload.van; };
    VerifyJobResult result = jobOfThisThread().run(path, embeddedDefinitions().get(), van);
    if (result.report.outcome == VerifyOutcome::Cancelled && result.report.message.isEmpty() && !upload.van)
        result.report.message = QStringLiteral("a VAN is needed: send it in the X-Quillon-VAN header");
    return result;
}

serve::VerifyReply replyOf(const serve::Upload& upload, const VerifyJobResult& result)
{
    serve::VerifyReply reply;
    reply.json = reportJson(upload.name, result).join();
    reply.outcome = outcomeOf(reply.json);
    reply.errorListText = result.report.errorList;
    reply.failed = exitStatusOf(result) == ExitStatus::Unreadable;
    return reply;
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

} // namespace

namespace {

// mkdtemp of `pattern` (ending in XXXXXX): the folder made, private, or empty.
QString makeFreshFolder(const QString& pattern)
{
    QByteArray name = QFile::encodeName(pattern);
    if (!::mkdtemp(name.data())) return QString();
    return QFile::decodeName(name) + QLatin1Char('/');
}

// The folder below which one worker makes the folders of its requests: folders made and
// removed side by side in one parent wait for each other there, so each worker has a parent
// of its own. Named as the batch folders are, so that one a killed run left is cleared by a
// later start; removed when the worker ends.
class WorkerFolder {
public:
    const QString& path()
    {
        if (m_path.isEmpty() && !m_tried) {
            m_tried = true;
            try {
                const QString temp = ensurePrivateFolder(folders().runTempFolder());
                m_path = makeFreshFolder(joinPath(temp, kThreadFolderPrefix + QStringLiteral("serve-XXXXXX")));
            } catch (const Error&) {
            }
            if (!m_path.isEmpty()) m_ticket = registerOwnFolderCleanup(m_path);
        }
        return m_path;
    }
    ~WorkerFolder()
    {
        if (m_path.isEmpty()) return;
        QDir(m_path).removeRecursively();
        unregisterCleanup(m_ticket);
    }

private:
    QString m_path;
    int m_ticket = -1;
    bool m_tried = false;
};

} // namespace

QString ServeBackend::makeRequestFolder()
{
    thread_local WorkerFolder worker;
    const QString& parent = worker.path();
    if (parent.isEmpty()) return QString();
    const QString folder = makeFreshFolder(parent + QStringLiteral("request-XXXXXX"));
    if (folder.isEmpty()) return QString();
    const int ticket = registerOwnFolderCleanup(folder);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_tickets.insert(folder, ticket);
    return folder;
}

void ServeBackend::removeRequestFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    const std::lock_guard<std::mutex> hold(m_lock);
    unregisterCleanup(m_tickets.take(folder));
}

serve::VerifyReply ServeBackend::verify(const serve::Upload& upload, const QString& folder)
{
    return replyOf(upload, runJob(upload, writeUpload(upload, folder)));
}

serve::PaintReply ServeBackend::errorListPdf(const serve::Upload& upload, const QString& folder, serve::VerifyReply& reply)
{
    const VerifyJobResult result = runJob(upload, writeUpload(upload, folder));
    reply = replyOf(upload, result);
    if (result.report.errorList.isEmpty())
        return {std::nullopt, QStringLiteral("this filing has no error list (outcome %1)").arg(reply.outcome)};
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) return {std::nullopt, QStringLiteral("cannot paint: the painting library is not loaded")};
    const QString output = folder + QStringLiteral("out/");
    QString error;
    {
        const std::lock_guard<std::mutex> hold(g_painting);
        if (!paint->writeErrorListPdf(errorListBodyLines(result.report.errorList), result.report.ban, output,
                                      filingYear(), &error))
            return {std::nullopt, error.isEmpty() ? QStringLiteral("the error-list PDF could not be written") : error};
    }
    const QDir written(output + QStringLiteral("ErrLst/") + filingYear());
    const QStringList pdfs = written.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1) return {std::nullopt, QStringLiteral("the error-list PDF could not be written")};
    return {readWhole(written.filePath(pdfs[0])), QString()};
}

serve::PaintReply ServeBackend::forms(const serve::Upload& upload, const QString& which, const QString& folder)
{
    QString path = writeUpload(upload, folder);
    // A sealed filing is opened here with the request's VAN, so that painting reads a plain one.
    if (!isPlainFiling(path, banOfFileName(upload.name))) {
        if (!upload.van) return {std::nullopt, QStringLiteral("a VAN is needed: send it in the X-Quillon-VAN header")};
        const QString plainFolder = folder + QStringLiteral("plain/");
        if (!QDir().mkdir(plainFolder)) return {std::nullopt, QStringLiteral("cannot write into the request's folder")};
        const QString plain = plainFolder + upload.name;
        try {
            decryptFiling(plain, path, *upload.van);
        } catch (const Error&) {
            return {std::nullopt, QStringLiteral("the filing could not be decrypted with this VAN")};
        }
        path = plain;
    }
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) return {std::nullopt, QStringLiteral("cannot paint: the painting library is not loaded")};
    const QString out = folder + QStringLiteral("forms.pdf");
    int status;
    {
        const std::lock_guard<std::mutex> hold(g_painting);
        status = paint->runForms({path, QStringLiteral("--") + which, QStringLiteral("--pdf"), out});
    }
    if (status != 0) return {std::nullopt, QStringLiteral("the forms could not be made from this filing")};
    return {readWhole(out), QString()};
}

} // namespace quillon::cli
