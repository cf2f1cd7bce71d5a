/*
 * Copies a file's bytes into a target that must already exist, one chunk at a time. The source is
 * opened first, so one that cannot be opened leaves the target untouched. After a later failure
 * the target is emptied again, so that a partial copy is not left looking complete.
 */
#include "platform/FileCopy.h"

#include "Handle.h"
#include "NativePath.h"

#include <QByteArray>

#include <windows.h>

namespace quillon {
namespace {

using windows::Handle;

// SetEndOfFile cuts at the file pointer, which therefore goes to 0 first; later writes then start
// there too.
bool empty(HANDLE file)
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

} // namespace

CopyResult copyIntoOwnFile(const QString& source, const QString& target)
{
    const Handle in(CreateFileW(windows::nativePath(source).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.ok()) return CopyResult::CannotRead;
    // Never created here, and a link in its place is opened as itself (and then fails).
    const Handle out(CreateFileW(windows::nativePath(target).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Sharing nothing, the open fails when the target is the source itself, already open above, so
    // it is refused before being emptied.
    if (!out.ok() || !empty(out.get())) return CopyResult::CannotWrite;
    static constexpr DWORD kChunk = 1 << 16;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in.get(), buffer.data(), kChunk, &n, nullptr)) {
            empty(out.get());
            return CopyResult::CannotRead;
        }
        if (n == 0) break;
        // A write may take less than asked: 40000 of 65536 bytes leaves 25536 to send from offset
        // 40000.
        for (DWORD done = 0; done < n;) {
            DWORD written = 0;
            if (!WriteFile(out.get(), buffer.constData() + done, n - done, &written, nullptr) || written == 0) {
                empty(out.get());
                return CopyResult::CannotWrite;
            }
            done += written;
        }
    }
    return CopyResult::Done;
}

} // namespace quillon
