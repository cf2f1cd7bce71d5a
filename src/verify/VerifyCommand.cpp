#include "verify/VerifyCommand.h"

#include "crypto/SealedFiling.h"
#include "environment/FileHelpers.h"
#include "environment/FolderLayout.h"
#include "environment/SharedSettings.h"
#include "environment/VersionInfo.h"
#include "environment/WorkingFile.h"
#include "formatdef/DateHelpers.h"
#include "formatdef/FormatCheck.h"
#include "formatdef/IdHelpers.h"
#include "platform/Error.h"
#include "platform/ExecutablePath.h"
#include "platform/FileTexts.h"
#include "platform/LargeMemory.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"
#include "verify/ErrorList.h"
#include "verify/ErrorListText.h"
#include "verify/FilingModule.h"
#include "verify/ScheduleRules.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <optional>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif

namespace quillon {
namespace {

const QString kOpenTitle = QStringLiteral(" 開 啟 媒 申 檔 案 Open File");
const QString kOpenFilter = QStringLiteral("*.C01|*.C01|*.*|*.*");
const QString kDecryptFailed = QStringLiteral("C01檔讀檔失敗！");
const QString kBomQuestion = QStringLiteral("所選的檔案當中有 UTF-8 的 BOM 符號, 請移除 BOM 符號之後, 再進行審核作業.") + kCrLf
                             + kCrLf + QStringLiteral("本系統提供有工具程式可以移除 BOM 符號, 請問是否要啟動工具程式?");
const QString kBomTool = QStringLiteral("OrvTransB5ToU8");
const QString kPleaseWait = QStringLiteral("申報資料檔案讀取中...請稍候...");
const QString kNotOpenCaption = QStringLiteral("檢查資料: 審核檔案尚未開啟！");
const QString kFatalFound = QStringLiteral("申報檔案﹝資料格式﹞審核有誤，請檢查更正後重新審核。");
const QString kRulesFound = QStringLiteral("【申 報 檔 案﹝資 料 內 容﹞審 核 有 誤】");
const QString kLoadFailure = QStringLiteral("批次載入資料檔:%s有誤");

// Closes the please-wait dialog however the load ends.
class WaitDialog {
public:
    WaitDialog(Notices& notices, const QString& message) : m_notices(notices) { m_notices.showWait(message); }
    ~WaitDialog() { close(); }
    void close()
    {
        if (m_open) m_notices.hideWait();
        m_open = false;
    }

private:
    Notices& m_notices;
    bool m_open = true;
};

// A large file is read in slices on the spare cores, each filling its own part of the buffer
// (the time goes into the pages, not the disk). The bytes read, all or none: a slice that
// comes back short (the file shrank) leaves the reading to one pass from the start.
qsizetype readOnCores(QFile& file, QByteArray& bytes)
{
#if defined(Q_OS_UNIX)
    constexpr qsizetype kSlice = qsizetype(8) << 20;
    const qsizetype size = bytes.size();
    if (size < 2 * kSlice) return 0;
    const int fd = file.handle();
    std::atomic<bool> whole{true};
    parallelFor((size + kSlice - 1) / kSlice, [&](qsizetype i) {
        const qsizetype from = i * kSlice, length = std::min(kSlice, size - from);
        for (qsizetype done = 0; done < length && whole.load(std::memory_order_relaxed);) {
            const ssize_t n = ::pread(fd, bytes.data() + from + done, size_t(length - done), off_t(from + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) whole.store(false);
            else done += qsizetype(n);
        }
    });
    if (whole.load() && file.seek(size)) return size;
    file.seek(0);
#else
    Q_UNUSED(file);
    Q_UNUSED(bytes);
#endif
    return 0;
}

// The whole file in one read of its size, into a buffer of just that size; a file that grew
// meanwhile is read on to its end, one that shrank ends where its bytes do.
QByteArray readWholeFile(const QString& path)
{
    const auto failed = [&] { return IoError(cannotReadFileText(QDir::toNativeSeparators(path))); };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw failed();
    QByteArray bytes(qsizetype(std::max<qint64>(file.size(), 0)), Qt::Uninitialized);
    adviseLargePages(bytes.data(), bytes.size());
    qsizetype got = readOnCores(file, bytes);
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) throw failed();
        if (n == 0) break;
        got += qsizetype(n);
    }
    bytes.truncate(got);
    char more[1 << 16];
    for (;;) {
        const qint64 n = file.read(more, sizeof more);
        if (n < 0) throw failed();
        if (n == 0) break;
        bytes.append(more, qsizetype(n));
    }
    return bytes;
}

// The bytes a caller holds, as the content of the working copy at `path` (made private and
// exclusively by WorkingFile), for the readings that take a file.
void writeWorkingCopy(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw IoError(QStringLiteral("無法寫入檔案:") + QDir::toNativeSeparators(path));
}

QString bomToolPath()
{
    return folders().programFolder() + executableName(kBomTool);
}

ErrorListFrame frameFor(const VerifyContext& context)
{
    const FilingModule& data = *context.data;
    ErrorListFrame frame;
    frame.year = filingYear();
    frame.ban = data.mainBan();
    frame.extension = data.txtExt();
    if (context.versionText.isEmpty()) {
        VersionInfo version;
        frame.version = errorListVersionText(version.productVersionMajor(), version.productVersionMinor(),
                                             version.productVersionRelease(), version.productVersionBuild());
    } else {
        frame.version = context.versionText;
    }
    frame.printDate = errorListPrintDate(context.printDate ? context.printDate() : todayROCDate());
    return frame;
}

// Filings from this size on are loaded on a thread of their own while the format check runs.
constexpr qsizetype kLoadBesideCheck = qsizetype(1) << 20;

class Command {
public:
    explicit Command(VerifyContext& context) : m_ctx(context), m_seams(context.seams) {}

    VerifyReport run()
    {
        try {
            step();
        } catch (const Error& e) {
            fail(e.message());
        }
        return m_report;
    }

private:
    void fail(const QString& message)
    {
        m_report.outcome = VerifyOutcome::Error;
        m_report.message = message;
        m_seams.boxes->showApplicationError(message);
    }

    void showErrorList(const QString& body, const QString& kind, int count)
    {
        m_report.errorList = frameErrorList(body, kind, count, frameFor(m_ctx));
        m_seams.errorList->showErrorList(m_report.errorList, m_ctx.data->mainBan());
    }

    void setCaption(const QString& caption)
    {
        if (m_ctx.setCaption) m_ctx.setCaption(caption);
    }

    void step()
    {
        FileDialogRequest request;
        request.title = kOpenTitle;
        request.filter = kOpenFilter;
        request.initialFolder = parentFolder(folders().programFolder());
        const std::optional<QString> chosen = m_seams.files->openFile(request);
        if (!chosen) return; // cancelled
        m_report.file = *chosen;
        const QString ban = banOfFileName(*chosen);
        m_report.ban = ban;

        // The chosen file is read once: a plain filing is tested, checked and loaded from
        // these bytes, without a working copy.
        QByteArray bytes = m_ctx.bytes ? *m_ctx.bytes : readWholeFile(*chosen);
        QString name = *chosen;
        const bool bom = hasUTF8BOMBytes(bytes);
        // A sealed filing's decrypted text; created exclusively when named and deleted on
        // every way out of the command.
        std::optional<WorkingFile> copy;
        if (!isPlainFilingBytes(bytes, ban)) {
            m_report.sealedNote = sealedFilingNote(ban);
            // The decryption reads the container itself, from a file.
            std::optional<WorkingFile> sealed;
            if (m_ctx.bytes) {
                sealed.emplace(kWorkingCopyPrefix);
                writeWorkingCopy(sealed->path(), bytes);
            }
            bytes = QByteArray();
            copy.emplace(kWorkingCopyPrefix);
            if (!decryptInto(sealed ? sealed->path() : *chosen, *copy)) return;
            clearReadOnly(copy->path());
        }

        if (bom) {
            m_report.outcome = VerifyOutcome::Bom;
            if (m_seams.boxes->askYesNo(kBomQuestion, kInfoCaption)) {
                // The tool names the file in its message: in the form the user's system writes it.
                const QString file = QDir::toNativeSeparators(*chosen);
                m_seams.shell->startProgram(bomToolPath(), {file, file});
            }
            return;
        }

        if (copy) {
            bytes = readWholeFile(copy->path());
            name = copy->path();
        }
        // A large filing is loaded beside its format check; the load counts only when the
        // check passes, and is dropped otherwise.
        FilingModule& data = *m_ctx.data;
        data.setMessageBoxes(m_seams.boxes);
        // Its outcome, or what it threw, once it has ended; a future of std::async waits for
        // the load however this scope is left.
        std::future<LoadOutcome> early;
        bool passed = false;
        m_seams.notices->runLongWork([&] {
            if (bytes.size() < kLoadBesideCheck) {
                passed = formatCheck(bytes, name);
                return;
            }
            // The check fails on bytes that are not UTF-8, and the load is dropped then.
            early = std::async(std::launch::async, [&] { return data.loadFiling(bytes, name, ban, {.validUtf8 = true}); });
            try {
                passed = formatCheck(bytes, name);
            } catch (...) {
                early.wait();
                data.clear();
                throw;
            }
            early.wait();
            if (!passed) data.clear();
        });
        if (!passed) return;
        loadAndVerify(*chosen, ban, bytes, name, early);
    }

    // A sealed filing decrypted with the VAN into `working`. False ends the command. A copy
    // that cannot be made is an error naming the file, never an empty filing.
    bool decryptInto(const QString& chosen, WorkingFile& working)
    {
        const std::optional<QString> van = m_seams.prompts->askVan();
        if (!van) return false; // cancelled
        try {
            m_ctx.data->decryptFiling(working.path(), chosen, *van);
            makePrivate(working.path());
        } catch (const IoError&) {
            throw;
        } catch (const Error&) {
            m_report.outcome = VerifyOutcome::DecryptFailed;
            m_seams.boxes->showError(kDecryptFailed, kErrorCaption);
            return false;
        }
        return true;
    }

    bool formatCheck(const QByteArray& bytes, const QString& name)
    {
        m_report.formatChecked = true;
        auto board = [this](const QString& text) {
            m_report.formatReport = text;
            m_seams.notices->showMessageBoard(text);
        };
        const int code = checkTextFormatBytes(bytes, name, m_ctx.definitions, {.tableSelector = kC00Selector}, board);
        m_report.formatCode = code;
        if (code == 0) return true;
        m_report.outcome = VerifyOutcome::FormatErrors;
        return false;
    }

    // `bytes` are let go of once loaded: the cards hold them as long as they need them.
    void loadAndVerify(const QString& chosen, const QString& ban, QByteArray& bytes, const QString& name,
                       std::future<LoadOutcome>& early)
    {
        FilingModule& data = *m_ctx.data;
        LoadOutcome outcome;
        {
            WaitDialog wait(*m_seams.notices, kPleaseWait);
            try {
                // The format check has passed: the bytes are UTF-8.
                m_seams.notices->runLongWork(
                    [&] { outcome = early.valid() ? early.get() : data.loadFiling(bytes, name, ban, {.validUtf8 = true}); });
            } catch (const Error& e) {
                throw Error(e.message() + QLatin1Char('\r') + QString(kLoadFailure).replace(QStringLiteral("%s"), chosen));
            }
            bytes = QByteArray();
            switch (outcome) {
            case LoadOutcome::NoData:
                m_report.outcome = VerifyOutcome::NoData;
                m_seams.boxes->showInfo(QStringLiteral("媒申檔案：") + ban + QStringLiteral(".C01")
                                            + QStringLiteral("  無任何資料，無法審核！"),
                                        kInfoCaption);
                setCaption(kNotOpenCaption);
                return;
            case LoadOutcome::WrongYear:
                m_report.outcome = VerifyOutcome::WrongYear;
                m_report.wrongYear = data.wrongYear();
                m_seams.boxes->showInfo(QStringLiteral("媒申檔案：") + ban + QStringLiteral(".C01")
                                            + QStringLiteral("  資料年度為(") + data.wrongYear()
                                            + QStringLiteral(")，非本年度資料，無法審核！"),
                                        kInfoCaption);
                setCaption(kNotOpenCaption);
                return;
            case LoadOutcome::Fatal:
                m_report.outcome = VerifyOutcome::Fatal;
                m_report.fatalCount = data.fatalErrorCount();
                m_report.fatalMessage = data.fatalErrorMessage();
                showErrorList(data.fatalErrorMessage(), QStringLiteral("1"), data.fatalErrorCount());
                m_seams.boxes->showError(kFatalFound, kErrorCaption);
                return;
            case LoadOutcome::Loaded: break;
            }
        }

        ErrorList& errors = *m_ctx.errors;
        m_ctx.rules->setMessageBoxes(m_seams.boxes);
        int count = 0;
        m_seams.notices->runLongWork([&] {
            count = data.applyRules(*m_ctx.rules, errors);
            // Nothing reads the cards or the file past the rules (printing loads its own): a
            // large filing's bytes go before its error list is put together.
            data.clear();
            data.dropFile();
            if (count == 0) return;
            m_report.errors.reserve(errors.count());
            for (int i = 0; i < errors.count(); ++i) {
                const ErrorEntry* item = errors.entry(i);
                m_report.errors.append({item->code, ErrorList::bareCode(item->code), item->message, item->detail});
            }
            m_report.errorList = frameErrorList(errors.listText(), QStringLiteral("2"), count, frameFor(m_ctx));
        });
        if (count == 0) {
            m_report.outcome = VerifyOutcome::Clean;
            m_seams.boxes->showInfo(QStringLiteral("【 媒申檔案：") + ban + QStringLiteral(".C01")
                                        + QStringLiteral("　審  核  資  料  無  誤 】") + kCrLf
                                        + QStringLiteral("   申報期限截止日前，將媒體檔及遞送單交送至所在地國稅局分局或稽徵所"),
                                    kInfoCaption);
            return;
        }
        m_report.outcome = VerifyOutcome::ContentErrors;
        m_seams.errorList->showErrorList(m_report.errorList, data.mainBan());
        m_seams.boxes->showError(kRulesFound, kErrorCaption);
    }

    VerifyContext& m_ctx;
    Seams& m_seams;
    VerifyReport m_report;
};

} // namespace

QString sealedFilingNote(const QString& ban)
{
    return QStringLiteral("taken for a sealed filing: its name gives the BAN \"%1\", and a plain filing is named "
                          "after the BAN in its first field (BAN.C01)")
        .arg(ban);
}

VerifyReport runVerifyCommand(VerifyContext& context)
{
    return Command(context).run();
}

} // namespace quillon
