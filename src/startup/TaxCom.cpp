/*
 * Provides the process-wide services object, which passes encryption on under a lock and the save
 * request on to the dialog set.
 */
#include "startup/TaxCom.h"

#include "crypto/CryptFile.h"
#include "platform/Seams.h"

namespace quillon {

QString TdmTAXCom::CryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe,
                             TTaxType tax)
{
    QMutexLocker lock(&m_cryptLock);
    // The qualifier is needed: the member of the same name hides the free function.
    return quillon::CryptFile(m_encrypt, isSouPath, isDesPath, isPW, iiEnDe, tax);
}

std::optional<QString> TdmTAXCom::SaveDialog(const FileDialogRequest& request)
{
    if (!m_saveDialog) return std::nullopt;
    return m_saveDialog->SaveFile(request);
}

TdmTAXCom& dmTAXCom()
{
    // Built on the first call, once even if threads race.
    static TdmTAXCom module;
    return module;
}

} // namespace quillon
