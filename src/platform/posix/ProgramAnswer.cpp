#include "platform/ProgramAnswer.h"

#include <cstdio>

namespace quillon {

void answerOnStandardOutput(const QByteArray& text, const QString&)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace quillon
