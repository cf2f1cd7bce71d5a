#include "platform/RuntimeFolder.h"

namespace quillon {

void provideRuntimeFolder() {}

} // namespace quillon
