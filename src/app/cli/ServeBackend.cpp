#include "ServeBackend.h"

#include "PaintLibrary.h"

#include "quillon/Verifier.h"

#include "crypto/SealedFiling.h"
#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/PrivateFolder.h"
#include "environment/SharedSettings.h"
#include "environment/ThreadWorkingFolder.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"
#include "verify/ErrorListText.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace quillon::cli {
namespace {

// The painting library paints one document at a time.
std::mutex g_painting;

const char* const kVanNeeded = "a VAN is needed: send it in the X-Quillon-VAN header";

// The request's folder, or the failure that ends the request.
QString folderOf(serve::RequestFolder& folder)
{
    const QString path = folder.path();
    if (path.isEmpty()) throw std::runtime_error("no private folder for the request");
    return path;
}

// Writes the upload as folder/name, created exclusively and readable by the service only.
QString writeUpload(const serve::Upload& upload, const QString& folder)
{
    const QString path = folder + upload.name;
    // New only: a name that exists (also a link) is never written through.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(upload.body) != upload.body.size() || !file.flush())
        throw IoError(QStringLiteral("cannot write into the request's folder"));
    file.close();
    return path;
}

// One verifier for the whole service: it may be used from every worker at once.
const Verifier& verifier()
{
    static const Verifier shared;
    return shared;
}

VerifyResult verified(const serve::Upload& upload)
{
    FilingInput input = FilingInput::fromBytes(std::string_view(upload.body.constData(), size_t(upload.body.size())),
                                               upload.name.toStdString());
    if (upload.van) input.van = upload.van->toStdString();
    input.noVanMessage = kVanNeeded;
    return verifier().verify(input);
}

serve::VerifyReply replyOf(const VerifyResult& result)
{
    serve::VerifyReply reply;
    const std::string json = toJson(result);
    reply.json = QByteArray(json.data(), qsizetype(json.size()));
    reply.outcome = QString::fromLatin1(outcomeName(result.outcome()));
    reply.errorListText = QString::fromStdString(result.errorList());
    reply.failed = result.exitStatus() == 3;
    return reply;
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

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

serve::VerifyReply ServeBackend::verify(const serve::Upload& upload, serve::RequestFolder&)
{
    return replyOf(verified(upload));
}

serve::PaintReply ServeBackend::errorListPdf(const serve::Upload& upload, serve::RequestFolder& folder,
                                             serve::VerifyReply& reply)
{
    const VerifyResult result = verified(upload);
    reply = replyOf(result);
    if (reply.errorListText.isEmpty())
        return {std::nullopt, QStringLiteral("this filing has no error list (outcome %1)").arg(reply.outcome)};
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) return {std::nullopt, QStringLiteral("cannot paint: the painting library is not loaded")};
    const QString output = folderOf(folder) + QStringLiteral("out/");
    QString error;
    {
        const std::lock_guard<std::mutex> hold(g_painting);
        if (!paint->writeErrorListPdf(errorListBodyLines(reply.errorListText), QString::fromStdString(result.ban()), output,
                                      filingYear(), &error))
            return {std::nullopt, error.isEmpty() ? QStringLiteral("the error-list PDF could not be written") : error};
    }
    const QDir written(output + QStringLiteral("ErrLst/") + filingYear());
    const QStringList pdfs = written.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1) return {std::nullopt, QStringLiteral("the error-list PDF could not be written")};
    return {readWhole(written.filePath(pdfs[0])), QString()};
}

serve::PaintReply ServeBackend::forms(const serve::Upload& upload, const QString& which, serve::RequestFolder& folder)
{
    const QString work = folderOf(folder);
    QString path = writeUpload(upload, work);
    // A sealed filing is opened here with the request's VAN, so that painting reads a plain one.
    if (!isPlainFiling(path, banOfFileName(upload.name))) {
        if (!upload.van) return {std::nullopt, QString::fromLatin1(kVanNeeded)};
        const QString plainFolder = work + QStringLiteral("plain/");
        if (!QDir().mkdir(plainFolder)) return {std::nullopt, QStringLiteral("cannot write into the request's folder")};
        const QString plain = plainFolder + upload.name;
        try {
            quillon::decryptFiling(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                   std::filesystem::path(QFile::encodeName(plain).toStdString()),
                                   upload.van->toStdString());
        } catch (const std::exception&) {
            return {std::nullopt, QStringLiteral("the filing could not be decrypted with this VAN")};
        }
        path = plain;
    }
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) return {std::nullopt, QStringLiteral("cannot paint: the painting library is not loaded")};
    const QString out = work + QStringLiteral("forms.pdf");
    int status;
    {
        const std::lock_guard<std::mutex> hold(g_painting);
        status = paint->runForms({path, QStringLiteral("--") + which, QStringLiteral("--pdf"), out});
    }
    if (status != 0) return {std::nullopt, QStringLiteral("the forms could not be made from this filing")};
    return {readWhole(out), QString()};
}

} // namespace quillon::cli
