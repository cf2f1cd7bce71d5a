#pragma once
// The service's uploads through the same Verify flow as `quillon-cli verify`: each upload is
// written into its request's private folder under the name it came with, verified there and
// answered with the object `verify --json` prints for that file, or painted by the painting
// library as `verify --error-pdf` and `forms` paint.
#include "VerifyBackend.h"

#include <QHash>

#include <mutex>

namespace quillon::cli {

class ServeBackend final : public serve::VerifyBackend {
public:
    // Below the tool's private working folder, in a folder of each worker's (see the file).
    QString makeRequestFolder() override;
    void removeRequestFolder(const QString& folder) override;
    serve::VerifyReply verify(const serve::Upload& upload, const QString& folder) override;
    serve::PaintReply errorListPdf(const serve::Upload& upload, const QString& folder, serve::VerifyReply& reply) override;
    serve::PaintReply forms(const serve::Upload& upload, const QString& which, const QString& folder) override;

private:
    std::mutex m_lock;
    QHash<QString, int> m_tickets; // the clean-up ticket of each request's folder
};

} // namespace quillon::cli
