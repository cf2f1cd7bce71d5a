#include "platform/ProgramAnswer.h"

#include <cstdio>

namespace quillon {

void answerOnStandardOutput(const QByteArray& text, const QString&)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

void complainOnStandardError(const QString& text, const QString&)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace quillon
