#include "platform/StandardStreams.h"

namespace quillon {

// The streams carry bytes as they are here already.
void keepStandardStreamsBinary() {}

} // namespace quillon
