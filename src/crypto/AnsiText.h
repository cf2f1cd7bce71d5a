#pragma once
// ANSI bytes of a text, without the code page converter when the text is plain ASCII
// (passwords, salts and Base64 almost always are). Internal to the crypto layer.
#include "platform/AnsiCodec.h"
#include "platform/Bytes.h"

#include <QString>

namespace quillon::detail {

inline QByteArray ansiBytes(const QString& text)
{
    return isAscii(text) ? text.toLatin1() : toAnsi(text);
}

} // namespace quillon::detail
