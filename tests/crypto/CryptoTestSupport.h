#pragma once
// Helpers of the crypto tests.
#include "platform/Error.h"
#include "support/TestFiles.h"

#include <QString>

#include <functional>

namespace quillon::test {

// The message of the quillon::Error the call raises, or "(no error)".
inline QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

inline QString cryptoData(const QString& name)
{
    return dataPath(QStringLiteral("crypto/") + name);
}

} // namespace quillon::test
