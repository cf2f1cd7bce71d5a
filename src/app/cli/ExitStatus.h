#pragma once
// The exit statuses of quillon-cli, as --help states them for every subcommand.
namespace quillon::cli {

enum class ExitStatus {
    Clean = 0,      // done; every file clean
    Findings = 1,   // a file has findings
    Usage = 2,      // wrong usage
    Unreadable = 3, // a file could not be read or decrypted, or the work could not be done
};

constexpr int code(ExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace quillon::cli
