#pragma once
// The painting library beside the executable, loaded by its full path in the executable's
// own folder (never through a library search path) by the commands that paint.
#include "PaintEntry.h"

namespace quillon::cli {

class PaintLibrary {
public:
    // Loads it; nullptr, told in one line on standard error, when it is missing, cannot be
    // loaded or belongs to another build.
    static const PaintEntry* load();

    // What load() gave; nullptr when it was not loaded.
    static const PaintEntry* loaded();

    // Where it is looked for.
    static QString path();
};

} // namespace quillon::cli
