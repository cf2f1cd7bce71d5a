#include "environment/CommonServices.h"

#include "crypto/DataFileCrypt.h"
#include "platform/Seams.h"

namespace quillon {

QString CommonServices::cryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe,
                             DataFileKind tax)
{
    QMutexLocker lock(&m_cryptLock);
    return quillon::cryptFile(m_encrypt, isSouPath, isDesPath, isPW, iiEnDe, tax);
}

std::optional<QString> CommonServices::saveDialog(const FileDialogRequest& request)
{
    if (!m_saveDialog) return std::nullopt;
    return m_saveDialog->saveFile(request);
}

CommonServices& dmTAXCom()
{
    static CommonServices module;
    return module;
}

} // namespace quillon
