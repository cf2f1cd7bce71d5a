/*
 * Routes file encryption and save prompts through one shared object to the cipher and the dialog
 * set there.
 */
#include "environment/CommonServices.h"

#include "crypto/DataFileCrypt.h"
#include "platform/Seams.h"

namespace quillon {

QString CommonServices::cryptFile(const QString& source, const QString& destination, const QString& password,
                                  CryptDirection direction, DataFileKind tax)
{
    // Held until the cipher returns, so a second caller waits for the whole file.
    QMutexLocker lock(&m_cryptLock);
    return quillon::cryptFile(m_encrypt, source, destination, password, direction, tax);
}

std::optional<QString> CommonServices::saveDialog(const FileDialogRequest& request)
{
    if (!m_saveDialog) return std::nullopt;
    return m_saveDialog->saveFile(request);
}

CommonServices& dmTAXCom()
{
    // Built on the first call, which the language makes thread-safe.
    static CommonServices module;
    return module;
}

} // namespace quillon
