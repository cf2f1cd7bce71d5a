#pragma once
// Small file helpers for tests: fixtures under tests/data, bytes in and out.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace quillon::test {

// tests/data/<relative>
inline QString dataPath(const QString& relative)
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/tests/data/") + relative;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

} // namespace quillon::test
