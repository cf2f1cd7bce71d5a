#pragma once
// The common services module: the password file cipher behind CryptFile, the message table
// MsgManager, a version reader, and the save dialog of the error-list dialog (a seam the
// windows fill in). One process-wide instance, dmTAXCom().
#include "crypto/DataFileCrypt.h"
#include "crypto/FileCipher.h"
#include "environment/MessageTable.h"
#include "environment/VersionInfo.h"

#include <QMutex>
#include <QString>

#include <optional>

namespace quillon {

class FileDialogs;
struct FileDialogRequest;

class CommonServices {
public:
    CommonServices() = default;
    CommonServices(const CommonServices&) = delete;
    CommonServices& operator=(const CommonServices&) = delete;

    MessageTable messages;
    VersionInfo versionInfo;

    // Encrypts (iiEnDe 0) or decrypts (1) isSouPath with the file cipher; see crypto/CryptFile.h.
    // Calls are serialised: the module's one cipher component keeps state per operation.
    QString cryptFile(const QString& source, const QString& destination, const QString& password, CryptDirection direction,
                      DataFileKind tax);

    // The save dialog; nothing when none is set or the user cancelled.
    void setSaveDialog(FileDialogs* dialogs) { m_saveDialog = dialogs; }
    std::optional<QString> saveDialog(const FileDialogRequest& request);

private:
    QMutex m_cryptLock;
    FileCipher m_encrypt;
    FileDialogs* m_saveDialog = nullptr;
};

CommonServices& dmTAXCom();

} // namespace quillon
