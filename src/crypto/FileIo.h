#pragma once
// File errors of the crypto layer. Internal.
#include "platform/Error.h"
#include "platform/OutputFile.h"

#include <QFileDevice>
#include <QString>

namespace quillon::detail {

// extra adds open flags, such as Unbuffered for reading in large pieces.
inline void openForReading(QFileDevice& file, QIODevice::OpenMode extra = {})
{
    if (!file.open(QIODevice::ReadOnly | extra))
        throw IoError(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

inline void openForWriting(QFileDevice& file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

// The new file of an output; a failure names the destination.
inline void openForWriting(OutputFile& file)
{
    if (!file.open())
        throw IoError(QStringLiteral("Cannot create file \"%1\". %2").arg(file.destination(), file.device().errorString()));
}

} // namespace quillon::detail
