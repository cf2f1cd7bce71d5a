// The support library is header-only for now; this file gives the target a source.
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
