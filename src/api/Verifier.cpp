#include "quillon/Verifier.h"

#include "Text.h"
#include "VerifyJob.h"

#include "QuillonVersion.h"

#include "environment/FolderLayout.h"
#include "environment/InputFile.h"
#include "formatdef/Definitions.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"
#include "verify/ErrorListText.h"
#include "verify/VerifyCommand.h"

#include <mutex>
#include <vector>

namespace quillon {

Failure::~Failure() = default;

const char* libraryVersion()
{
    return QUILLON_VERSION_TEXT;
}

FilingInput FilingInput::fromFile(std::filesystem::path path, std::optional<std::string> van)
{
    FilingInput input;
    input.path = std::move(path);
    input.van = std::move(van);
    return input;
}

FilingInput FilingInput::fromBytes(std::string_view bytes, std::string fileName, std::optional<std::string> van)
{
    FilingInput input;
    input.bytes = bytes;
    input.fileName = std::move(fileName);
    input.van = std::move(van);
    return input;
}

struct Verifier::Impl {
    std::optional<QJsonObject> fromFile;
    api::JobSettings settings;
    // Jobs not lent out: one per thread that verifies at the same time, kept for the next file.
    std::mutex lock;
    std::vector<std::unique_ptr<api::VerifyJob>> idle;

    std::unique_ptr<api::VerifyJob> lend()
    {
        {
            std::lock_guard guard(lock);
            if (!idle.empty()) {
                std::unique_ptr<api::VerifyJob> job = std::move(idle.back());
                idle.pop_back();
                return job;
            }
        }
        return std::make_unique<api::VerifyJob>();
    }

    void giveBack(std::unique_ptr<api::VerifyJob> job)
    {
        std::lock_guard guard(lock);
        idle.push_back(std::move(job));
    }
};

Verifier::Verifier(VerifierOptions options) : m_impl(std::make_unique<Impl>())
{
    api::JobSettings& s = m_impl->settings;
    if (options.definitionsFile) {
        const QString path = api::fromPath(*options.definitionsFile);
        // A regular file of a bounded size: a FIFO would block, a device grow without end.
        if (const auto problem = inputFileProblem(path, kLargestDefinitions)) throw Failure(api::toUtf8(*problem));
        try {
            m_impl->fromFile = loadDefinitionsFile(path);
        } catch (const Error& e) {
            throw Failure(api::toUtf8(e.message()));
        }
        if (!m_impl->fromFile) throw Failure(api::toUtf8(QStringLiteral("%1 is not a table-definition document").arg(path)));
        s.definitions = &*m_impl->fromFile;
    } else {
        s.definitions = embeddedDefinitions().get();
    }
    s.versionText = options.versionText.empty()
                        ? errorListVersionText(QUILLON_PRODUCT_VERSION_MAJOR, QUILLON_PRODUCT_VERSION_MINOR,
                                               QUILLON_PRODUCT_VERSION_RELEASE, QUILLON_PRODUCT_VERSION_BUILD)
                        : api::fromUtf8(options.versionText);
    if (options.printDate) s.printDate = [date = std::move(options.printDate)] { return api::fromUtf8(date()); };
    // Working copies never go beside a program that embeds the library (its folder is seldom
    // the user's to write in).
    if (!options.workingFolder.empty()) setWorkingRoot(withTrailingSeparator(api::fromPath(options.workingFolder)));
    else if (folders().workingRoot().isEmpty()) setWorkingRoot(userWorkingRoot());
}

Verifier::~Verifier() = default;
Verifier::Verifier(Verifier&&) noexcept = default;
Verifier& Verifier::operator=(Verifier&&) noexcept = default;

VerifyResult Verifier::verify(const FilingInput& input) const
{
    // A file is read and its BAN taken from its path; bytes go by their name.
    const QString name = input.fileName.empty() ? api::fromPath(input.path) : api::fromUtf8(input.fileName);
    const QString chosen = input.bytes ? name : api::fromPath(input.path);
    std::optional<QByteArray> bytes;
    if (input.bytes) bytes = QByteArray::fromRawData(input.bytes->data(), qsizetype(input.bytes->size()));
    // Why no VAN could be had, when the caller said.
    std::optional<std::string> refused;
    if (!input.van && !input.askVan) refused = input.noVanMessage;
    const api::RecordingSeams::VanSource van = [&]() -> std::optional<QString> {
        if (input.van) return api::fromUtf8(*input.van);
        if (!input.askVan) return std::nullopt;
        try {
            const std::optional<std::string> asked = input.askVan(api::toUtf8(sealedFilingNote(banOfFileName(chosen))));
            return asked ? std::optional<QString>(api::fromUtf8(*asked)) : std::nullopt;
        } catch (const Failure& e) {
            refused = e.what();
            return std::nullopt;
        }
    };
    auto data = std::make_shared<VerifyResult::Data>();
    std::unique_ptr<api::VerifyJob> job = m_impl->lend();
    try {
        *data = job->run(chosen, name, bytes ? &*bytes : nullptr, m_impl->settings, van);
    } catch (...) {
        // The run reports what it expects; anything else ends it as the general error would.
        data->file = name;
        data->report.outcome = VerifyOutcome::Error;
        data->report.message = QStringLiteral("%1: the verification failed").arg(name);
        job = std::make_unique<api::VerifyJob>();
    }
    m_impl->giveBack(std::move(job));
    if (data->report.outcome == VerifyOutcome::Cancelled && data->report.message.isEmpty() && refused)
        data->report.message = api::fromUtf8(*refused);
    VerifyResult result;
    result.m_data = std::move(data);
    return result;
}

} // namespace quillon
