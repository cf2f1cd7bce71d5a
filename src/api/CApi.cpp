/*
 * Turns C arguments into a `FilingInput`, runs it through one shared verifier and hands the JSON
 * back as a `malloc` block that the caller returns through `quillon_free`. Both verify entry
 * points end in `answer`, which keeps a standard exception of the run from crossing into C.
 */
#include "quillon/quillon.h"

#include "quillon/Verifier.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

namespace {

// One verifier for the whole process, made at the first call.
const quillon::Verifier& verifier()
{
    // Built under the language's thread-safe static initialisation; if the constructor throws, the
    // next call tries again.
    static const quillon::Verifier instance;
    return instance;
}

char* copyOut(const std::string& text)
{
    // The extra byte holds the terminator: a text of 2 bytes takes 3.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int answer(const quillon::FilingInput& input, char** json_out)
{
    // Cleared before anything can throw, so the caller never reads an unset pointer after status
    // 3.
    if (json_out) *json_out = nullptr;
    try {
        const quillon::VerifyResult result = verifier().verify(input);
        if (json_out) *json_out = copyOut(quillon::toJson(result));
        return result.exitStatus();
    } catch (const std::exception&) {
        return 3;
    }
}

} // namespace

extern "C" {

const char* quillon_version(void)
{
    return quillon::libraryVersion();
}

int quillon_verify_file(const char* path, const char* van, char** json_out)
{
    if (!path) path = "";
    quillon::FilingInput input = quillon::FilingInput::fromFile(path);
    input.fileName = path;
    if (van) input.van = std::string(van);
    return answer(input, json_out);
}

int quillon_verify_bytes(const char* data, size_t size, const char* file_name, const char* van, char** json_out)
{
    // A null `data` makes an empty filing whatever `size` says; otherwise the bytes are borrowed,
    // not copied, until the call returns.
    quillon::FilingInput input =
        quillon::FilingInput::fromBytes(std::string_view(data ? data : "", data ? size : 0), file_name ? file_name : "");
    if (van) input.van = std::string(van);
    return answer(input, json_out);
}

void quillon_free(void* p)
{
    std::free(p);
}

} // extern "C"
