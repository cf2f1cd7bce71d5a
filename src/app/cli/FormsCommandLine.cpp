#include "FormsCommandLine.h"

#include "PaintLibrary.h"
#include "Usage.h"

namespace quillon::cli {

// The command lives in the painting library, loaded at start for it.
int FormsCommandLine::run(const QStringList& args)
{
    const PaintEntry* paint = PaintLibrary::loaded();
    if (!paint) return failed(QStringLiteral("cannot paint: the painting library is not loaded"));
    return paint->runForms(args);
}

} // namespace quillon::cli
