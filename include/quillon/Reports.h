#pragma once
// The error-list PDF of a verification, as the desktop program writes it.
#include "quillon/Verifier.h"

#include <filesystem>

namespace quillon {

// Writes the error-list PDF of `result` (AES-256 protected, printing allowed only) as
// folder/ErrLst/<year>/<BAN>-錯誤清單.pdf, replacing one that is there, and gives its path.
// Throws Failure when the result has no error list or the PDF cannot be written.
// Painting needs Qt's GUI application object: in a program without any Qt application the
// library makes one at the first call, on the offscreen platform, and keeps it; a program
// with a Qt Core application of its own gets a Failure. Calls are taken one at a time.
QUILLON_EXPORT std::filesystem::path writeErrorListPdf(const VerifyResult& result, const std::filesystem::path& folder);

} // namespace quillon
