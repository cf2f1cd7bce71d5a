// quillon-cli serve where the tool was built without the service library (no HTTP library
// at build time, as on Windows): the command is there and says so.
#include "ServeCommandLine.h"

#include "Usage.h"

namespace quillon::cli {

int ServeCommandLine::run(const QStringList&)
{
    return failed(QStringLiteral("serve: this quillon-cli was built without the HTTP service"));
}

} // namespace quillon::cli
