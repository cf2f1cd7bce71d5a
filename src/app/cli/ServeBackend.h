#pragma once
// The service's uploads through the library's Verify flow, as `quillon-cli verify` runs it:
// each upload is verified from its bytes under the name it came with and answered with the
// object `verify --json` prints for that file, or painted by the painting library as
// `verify --error-pdf` and `forms` paint it, in the request's private folder.
#include "VerifyBackend.h"

#include <QHash>

#include <mutex>

namespace quillon::cli {

class ServeBackend final : public serve::VerifyBackend {
public:
    // Below the tool's private working folder, in a folder of each worker's (see the file).
    QString makeRequestFolder() override;
    void removeRequestFolder(const QString& folder) override;
    serve::VerifyReply verify(const serve::Upload& upload, serve::RequestFolder& folder) override;
    serve::PaintReply errorListPdf(const serve::Upload& upload, serve::RequestFolder& folder,
                                   serve::VerifyReply& reply) override;
    serve::PaintReply forms(const serve::Upload& upload, const QString& which, serve::RequestFolder& folder) override;

private:
    std::mutex m_lock;
    QHash<QString, int> m_tickets; // the clean-up ticket of each request's folder
};

} // namespace quillon::cli
