#pragma once
// Helpers of the crypto tests.
#include "platform/Error.h"
#include "support/TestFiles.h"

#include <QString>

#include <functional>

namespace quillon::test {

// The message of the quillon::Error the call raises, or "(no error)".
inline QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

inline QString CryptoData(const QString& name) { return DataPath(QStringLiteral("crypto/") + name); }

} // namespace quillon::test
