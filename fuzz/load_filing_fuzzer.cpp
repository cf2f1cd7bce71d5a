// Loads arbitrary bytes as a filing and, when they load, applies the schedule's rules.
// Every input must end in one of the load outcomes, never in a crash or a hang.
#include "platform/Error.h"
#include "verify/ErrorList.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"

#include <cstddef>
#include <cstdint>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FilingModule module; // reused, as the program does between runs
    static ScheduleRules rules;
    static ErrorList errors;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte picks the file-name BAN: the usual valid one, or the first line's own.
    const QString ban = !bytes.isEmpty() && (bytes[0] & 1) ? QString::fromUtf8(bytes.left(8)) : QStringLiteral("76397250");
    try {
        if (module.loadFiling(bytes, QStringLiteral("76397250.C01"), ban) == LoadOutcome::Loaded) {
            module.applyRules(rules, errors);
            (void)errors.listText();
        }
    } catch (const Error&) {
        // A failure of the load is reported to the user; it is an outcome too.
    }
    return 0;
}
