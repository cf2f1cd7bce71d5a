#pragma once
// quillon-cli forms inside the painting library: the media label and the delivery form as
// protected PDF, without a window.
#include <QStringList>

namespace quillon::cli {

// The arguments after "forms"; the exit status. Wrong usage is told here, as the tool's
// dispatcher tells it.
int runFormsCommand(const QStringList& args);

} // namespace quillon::cli
