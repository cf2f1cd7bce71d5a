#pragma once
// Raised where the start-up rules end the program (after their message, if any). Only the
// start-up sequence catches it; it turns it into the process's exit status.
#include "platform/Error.h"

namespace quillon {

class ProgramEnd : public Error {
public:
    explicit ProgramEnd(QString reason, int exitCode = 1) : Error(std::move(reason)), m_exitCode(exitCode) {}
    int exitCode() const noexcept { return m_exitCode; }

private:
    int m_exitCode;
};

} // namespace quillon
