#pragma once
// Qt's GUI library on Linux wants a private runtime folder of the session; without a desktop
// session there is none, and it would say so on standard error at every start.
namespace quillon {

// Provides one below the temporary folder when the session gives none (nothing to do on
// Windows, which has no such folder).
void provideRuntimeFolder();

} // namespace quillon
