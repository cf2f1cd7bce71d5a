#pragma once
// The common services module: the password file cipher behind CryptFile, the message table
// MsgManager, a version reader, and the save dialog of the error-list dialog (a seam the
// windows fill in). One process-wide instance, dmTAXCom().
#include "crypto/Encrypt.h"
#include "startup/MarlowMessages.h"
#include "startup/VersionControl.h"

#include <QMutex>
#include <QString>

#include <optional>

namespace quillon {

class FileDialogs;
struct FileDialogRequest;

class TdmTAXCom {
public:
    TdmTAXCom() = default;
    TdmTAXCom(const TdmTAXCom&) = delete;
    TdmTAXCom& operator=(const TdmTAXCom&) = delete;

    TMessagesManager MsgManager;
    TVersionControl VerControl;

    // Encrypts (iiEnDe 0) or decrypts (1) isSouPath with the file cipher; see crypto/CryptFile.h.
    // Calls are serialised: the module's one cipher component keeps state per operation.
    QString CryptFile(const QString& isSouPath, const QString& isDesPath, const QString& isPW, int iiEnDe,
                      TTaxType tax);

    // The save dialog; nothing when none is set or the user cancelled.
    void SetSaveDialog(FileDialogs* dialogs) { m_saveDialog = dialogs; }
    std::optional<QString> SaveDialog(const FileDialogRequest& request);

private:
    QMutex m_cryptLock;
    TEncrypt m_encrypt;
    FileDialogs* m_saveDialog = nullptr;
};

TdmTAXCom& dmTAXCom();

} // namespace quillon
