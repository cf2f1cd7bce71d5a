#include "platform/DetachedProgram.h"

#include <QProcess>

namespace quillon {

bool startDetachedProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace quillon
