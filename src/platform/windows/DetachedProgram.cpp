#include "platform/DetachedProgram.h"

#include <QProcess>

#include <windows.h>

namespace quillon {

bool startDetachedProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Qt gives a console program a new console when the caller has none, and with it a window
    // beside the desktop program's; it runs without one instead.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* call) {
        if (call->flags & CREATE_NEW_CONSOLE) call->flags = (call->flags & ~DWORD(CREATE_NEW_CONSOLE)) | CREATE_NO_WINDOW;
    });
    return process.startDetached();
}

} // namespace quillon
