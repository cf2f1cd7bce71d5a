#include "platform/RuntimeFolder.h"

#include <QDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/quillon-runtime-" + QByteArray::number(uint(getuid()));
    if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        if (lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

} // namespace quillon
