#include "verify/FilingModule.h"

#include "environment/SharedSettings.h"
#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
#include "platform/Bytes.h"
#include "platform/OrderedHandOff.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"
#include "record/LineReader.h"
#include "verify/ErrorCatalog.h"
#include "verify/ErrorList.h"
#include "verify/FilingLayouts.h"
#include "verify/ScheduleRules.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <vector>

namespace quillon {

namespace {

// Whether the third value is the one character `c`: it follows the second "|" and is
// followed by a "|" or the end of the line. Only the first two bars need finding.
bool thirdValueIs(QByteArrayView line, const FilingModule::LineBars& bars, char c)
{
    if (bars.found < 2) return false;
    const qsizetype at = bars.at[1] + 1;
    return at < line.size() && line[at] == c && (at + 1 == line.size() || line[at + 1] == '|');
}

// The text between the first and the second "|" (to the end of the line without a second).
QByteArrayView secondValue(QByteArrayView line, const FilingModule::LineBars& bars)
{
    if (bars.found == 0) return {};
    const qsizetype to = bars.found == 2 ? bars.at[1] : line.size();
    return line.sliced(bars.at[0] + 1, to - bars.at[0] - 1);
}

// Plain comparison of a value with the short ASCII text a card is routed by.
bool sameBytes(QByteArrayView value, QByteArrayView expected)
{
    return value.size() == expected.size() && std::memcmp(value.data(), expected.data(), size_t(value.size())) == 0;
}

// The line's BAN: the text before the first "|" when the line holds two or more "|",
// otherwise its first 8 characters.
QString lineBan(QByteArrayView line)
{
    const qsizetype first = line.indexOf('|');
    if (first >= 0 && line.indexOf('|', first + 1) >= 0) return textOfUtf8(line.first(first));
    // Eight UTF-16 units never take more than 32 bytes.
    return textOfUtf8(line.first(qMin<qsizetype>(line.size(), 32))).left(8);
}

QString lineNumber(const QString& number)
{
    return padLeftChar(number, 4, QLatin1Char(' '));
}

void applyCommonSettings(RecordType& record)
{
    record.setCheckFieldValue(false);
    record.setFetchUniqueError(false);
    record.setAddReferenceLineNo(true);
    record.setLoadDataFromDFS(true);
    record.setMaintainData(true);
}

} // namespace

FilingModule::FilingModule(std::shared_ptr<const ErrorCatalog> catalog, MessageBoxes* boxes)
    : m_catalog(catalog ? std::move(catalog) : ErrorCatalog::embedded()),
      m_boxes(boxes)
{
    setUpComponents();
}

FilingModule::~FilingModule() = default;

void FilingModule::setUpComponents()
{
    struct Card {
        RecordType& record;
        QString text;
        QString fileName;
        bool (*accepts)(QByteArrayView, const LineBars&);
    };
    Card cards[] = {
        {m_headerCards, pageAQ0DefinitionText(), QStringLiteral("PORV_P130_C1_94_FOR_K01.txt"), &routesToPageAQ0},
        {m_rightCards, pageAQ1DefinitionText(), QStringLiteral("TORV_PAGE_AQ1.txt"), &routesToPageAQ1},
        {m_shareholderCards, pageAQ2DefinitionText(), QStringLiteral("TORV_PAGE_AQ2.txt"), &routesToPageAQ2},
    };
    for (Card& card : cards) {
        applyCommonSettings(card.record);
        card.record.setFieldDefineText(card.text);
        card.record.setFieldFileName(card.fileName);
        card.record.setUnique(QStringLiteral("R_01;R_02"));
        card.record.loaded();
        auto accepts = card.accepts;
        card.record.onRecordFetchBytes = [this, accepts](RecordType&, int lineNo, QByteArrayView bytes, bool& accept) {
            accept = accepts(bytes, barsOf(lineNo, bytes));
        };
    }
    for (RecordType* collector : {&m_garbageLines, &m_loadingErrorLines}) {
        applyCommonSettings(*collector);
        const QString name = collector == &m_garbageLines ? QStringLiteral("GARBAGE") : QStringLiteral("srErrorLoading");
        collector->setFieldDefineText(collectorDefinitionText(name));
        collector->setFieldFileName(name + QStringLiteral(".txt"));
        collector->loaded();
    }

    m_sfC01.setFileReadMode(ReadMode::Lines);
    m_sfC01.setFileRecordLength(700);
    m_sfC01.setMinRecordLength(15);
    m_sfC01.setLeakedRecord(&m_garbageLines);
    m_sfC01.setLoadingErrorRecord(&m_loadingErrorLines);
    m_sfC01.onLoadingRecordWithBytes = [this](StructuredFile&, int lineNo, QByteArrayView bytes, bool& accept, bool& stop) {
        sfC01LoadingRecordWithBytes(lineNo, bytes, accept, stop);
    };
    // Attachment order decides the order in which the cards are offered each line.
    m_shareholderCards.setStructFile(&m_sfC01);
    m_rightCards.setStructFile(&m_sfC01);
    m_headerCards.setStructFile(&m_sfC01);
}

const RecordType& FilingModule::srError() const
{
    return m_catalog->srError();
}

FilingModule::LineBars FilingModule::LineBars::of(QByteArrayView line)
{
    LineBars bars;
    bars.found = findBars(line, bars.at, 2);
    return bars;
}

const FilingModule::LineBars& FilingModule::barsOf(int lineNo, QByteArrayView line)
{
    // Every card is offered each line after its loading check: the bars are found once.
    if (lineNo != m_barsLineNo || line.data() != m_barsLine.data() || line.size() != m_barsLine.size()) {
        m_bars = LineBars::of(line);
        m_barsLineNo = lineNo;
        m_barsLine = line;
    }
    return m_bars;
}

void FilingModule::forgetBars()
{
    m_bars = {}; // what an empty line has, should one come as line 0
    m_barsLineNo = 0;
    m_barsLine = {};
}

bool FilingModule::routesToPageAQ0(QByteArrayView line, const LineBars& bars)
{
    return sameBytes(secondValue(line, bars), "A000000");
}

bool FilingModule::routesToPageAQ1(QByteArrayView line, const LineBars& bars)
{
    return thirdValueIs(line, bars, '1');
}

bool FilingModule::routesToPageAQ2(QByteArrayView line, const LineBars& bars)
{
    return thirdValueIs(line, bars, '2');
}

bool FilingModule::srPageAQ0RecordFetchBytes(QByteArrayView line)
{
    return routesToPageAQ0(line, LineBars::of(line));
}

bool FilingModule::srPageAQ1RecordFetchBytes(QByteArrayView line)
{
    return routesToPageAQ1(line, LineBars::of(line));
}

bool FilingModule::srPageAQ2RecordFetchBytes(QByteArrayView line)
{
    return routesToPageAQ2(line, LineBars::of(line));
}

bool FilingModule::isFatalErrorCode(const QString& code) const
{
    return m_catalog->isFatalErrorCode(code);
}

QString FilingModule::getErrorCodeMessage(const QString& code) const
{
    return m_catalog->getErrorCodeMessage(code, m_boxes);
}

void FilingModule::addFatalLine(const QString& line)
{
    m_fatalErrorMessage += line + kCrLf;
    m_fatalError = true;
    ++m_fatalErrorCount;
}

void FilingModule::sfC01LoadingRecordWithBytes(int lineNo, QByteArrayView bytes, bool& accept, bool& stop)
{
    Q_UNUSED(accept); // every line is offered to the record types
    if (m_part) {
        // A part of a file only notes its lines with another BAN; the file's count, the
        // limit and the texts are the joining's.
        if (!hasMainBan(bytes, barsOf(lineNo, bytes))) m_part->mismatches.push_back(lineNo);
        return;
    }
    if (m_fatalErrorCount >= kFatalLineLimit) {
        stop = true;
        addOverLimitNote();
        return;
    }
    if (!hasMainBan(bytes, barsOf(lineNo, bytes))) addFatalLine(banMismatchLine(lineNo));
}

bool FilingModule::hasMainBan(QByteArrayView bytes, const LineBars& bars) const
{
    // Most lines carry the BAN as plain ASCII: compare bytes and decode only when needed.
    const bool delimited = bars.found == 2;
    if (delimited && m_mainBANAscii && isAscii(bytes.first(bars.at[0]))) return sameBytes(bytes.first(bars.at[0]), m_mainBANUtf8);
    return lineBan(bytes) == m_mainBAN;
}

QString FilingModule::banMismatchLine(int lineNo) const
{
    return QStringLiteral("　第　") + lineNumber(QString::number(lineNo)) + QStringLiteral("　行【") + m_mainBAN + m_txtExt
           + QStringLiteral("】檔案：「統一編號」資料與檔名不符，無法審核！");
}

void FilingModule::addOverLimitNote()
{
    m_fatalErrorMessage += kCrLf + QStringLiteral("　　格式錯誤資料超過７０筆，以下資料行數不詳列！") + kCrLf;
}

void FilingModule::clear()
{
    for (RecordType* record : m_sfC01.linkRecord()) record->clear();
    m_garbageLines.clear();
    m_loadingErrorLines.clear();
}

void FilingModule::dropFile()
{
    m_sfC01.setDataFileName(QString());
    m_sfC01.close();
}

void FilingModule::loadCards(const QString& workingCopy, const QString& ban)
{
    m_sfC01.setDataFileName(workingCopy);
    loadSource(ban, nullptr, QString(), {});
}

void FilingModule::loadCards(const QByteArray& bytes, const QString& name, const QString& ban, const LoadOptions& options)
{
    m_sfC01.setDataBytes(bytes, name);
    m_sfC01.setDataValidUtf8(options.validUtf8);
    loadSource(ban, &bytes, name, options);
}

void FilingModule::setMainBan(const QString& ban)
{
    m_mainBAN = ban;
    m_mainBANUtf8 = ban.toUtf8();
    m_mainBANAscii = isAscii(m_mainBANUtf8);
}

void FilingModule::loadSource(const QString& ban, const QByteArray* bytes, const QString& name, const LoadOptions& options)
{
    setMainBan(ban);
    m_fatalErrorMessage.clear();
    m_fatalErrorCount = 0;
    m_fatalError = false;
    m_txtExt = QStringLiteral(".C01");
    m_wrongYear.clear();

    clear();

    if (!isBAN(m_mainBAN)) {
        m_fatalErrorMessage.clear();
        addFatalLine(QStringLiteral("　媒體申報檔案【") + m_mainBAN + m_txtExt
                     + QStringLiteral("】檔名之統一編號邏輯檢查有誤，無法審核！"));
    }

    if (bytes && loadInParts(*bytes, name, options)) return;
    clear();
    forgetBars();
    m_sfC01.execute();
    forgetBars();
    m_linesLoaded = m_sfC01.count();
}

void FilingModule::loadPart(const QByteArray& bytes, qsizetype from, qsizetype to, const QString& name, const QString& ban,
                            bool delimited, bool validUtf8, Part& part)
{
    m_part = &part;
    setMainBan(ban);
    m_sfC01.setDataBytes(bytes, from, to, name);
    m_sfC01.setDataValidUtf8(validUtf8);
    m_sfC01.setDelimitedDecision(delimited);
    clear();
    forgetBars();
    m_sfC01.execute();
    forgetBars();
    part.lines = m_sfC01.linesRead();
}

bool FilingModule::loadInParts(const QByteArray& bytes, const QString& name, const LoadOptions& options)
{
    // Parts end after a LF, a line break in every mode of the reader.
    const std::vector<qsizetype> cuts = lineCuts(bytes, std::max<qsizetype>(options.partSize, 1), false);
    const qsizetype parts = qsizetype(cuts.size()) - 1;
    if (parts < 2) return false;
    // Stored lines are delimited or not as the file's first line decides; every part is
    // told so.
    LineReader head;
    head.open(bytes);
    const bool delimited = isDelimitedLine(head.readLine(lineBreakMode()));
    head.close();
    const QString messageBefore = m_fatalErrorMessage;
    const qint32 countBefore = m_fatalErrorCount;
    const bool fatalBefore = m_fatalError;

    constexpr size_t kRecordTypes = 5;
    struct Loaded {
        Part part;
        std::unique_ptr<FilingModule> module;
        std::exception_ptr failure;
        RecordStore::Reservation taken[kRecordTypes]; // of each record type, when joined
    };
    std::vector<Loaded> loaded(static_cast<size_t>(parts));
    // The parts are joined in line order as soon as all parts before them are, so only a
    // few are ever held beside the joined cards. As one pass over the lines would: every
    // line with another BAN is a fatal line until the limit is reached, and the line after
    // the one that reached it ends the load. Joining a part only makes room for its records;
    // their entries are written after, outside the turn, beside the other parts.
    std::atomic<bool> failed{false};
    int offset = 0;                               // lines of the parts joined
    int stopAt = std::numeric_limits<int>::max(); // the line that ends the load
    RecordType* const own[kRecordTypes] = {&m_headerCards, &m_rightCards, &m_shareholderCards, &m_garbageLines,
                                           &m_loadingErrorLines};
    auto join = [&](Loaded& l) {
        for (int lineNo : l.part.mismatches) {
            if (offset + lineNo >= stopAt) break;
            addFatalLine(banMismatchLine(offset + lineNo));
            if (m_fatalErrorCount >= kFatalLineLimit) stopAt = offset + lineNo + 1;
        }
        FilingModule& m = *l.module;
        RecordType* const theirs[kRecordTypes] = {&m.m_headerCards, &m.m_rightCards, &m.m_shareholderCards, &m.m_garbageLines,
                                                  &m.m_loadingErrorLines};
        const int before = stopAt == std::numeric_limits<int>::max() ? stopAt : stopAt - offset;
        for (size_t k = 0; k < std::size(own); ++k) l.taken[k] = own[k]->takeRecordsOf(*theirs[k], offset, before);
        offset += l.part.lines;
    };
    const auto load = [&](qsizetype i) {
        Loaded& l = loaded[size_t(i)];
        if (failed.load(std::memory_order_relaxed)) return; // all of it is loaded again anyway
        try {
            l.module = std::make_unique<FilingModule>(m_catalog, nullptr);
            l.module->loadPart(bytes, cuts[size_t(i)], cuts[size_t(i) + 1], name, m_mainBAN, delimited, options.validUtf8,
                               l.part);
        } catch (...) {
            l.failure = std::current_exception();
        }
    };
    // In line order, one part at a time.
    const auto joinInTurn = [&](qsizetype i) {
        Loaded& next = loaded[size_t(i)];
        if (failed || next.failure) {
            failed = true;
            return;
        }
        if (offset >= stopAt) return;
        try {
            join(next);
        } catch (...) {
            failed = true;
        }
    };
    const auto fillJoined = [&](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            Loaded& t = loaded[size_t(i)];
            try {
                if (!failed)
                    for (size_t k = 0; k < std::size(own); ++k) own[k]->fillTakenRecords(t.taken[k]);
            } catch (...) {
                failed = true;
            }
            t.module.reset();
        }
    };
    orderedParallelFor(parts, load, joinInTurn, fillJoined);
    // A part that failed leaves the whole load to one pass, which fails as it does.
    if (failed) {
        m_fatalErrorMessage = messageBefore;
        m_fatalErrorCount = countBefore;
        m_fatalError = fatalBefore;
        return false;
    }
    for (RecordType* r : own) r->showLastRecord();
    // The line that ends the load exists: the limit is noted and the lines from it on are
    // not loaded; that line itself counts as read.
    if (stopAt <= offset) {
        addOverLimitNote();
        m_linesLoaded = stopAt;
    } else {
        m_linesLoaded = offset;
    }
    return true;
}

LoadOutcome FilingModule::loadFiling(const QByteArray& bytes, const QString& name, const QString& ban, const LoadOptions& options)
{
    loadCards(bytes, name, ban, options);
    return loadVerdict();
}

LoadOutcome FilingModule::loadVerdict()
{
    if (m_linesLoaded == 0 && m_fatalErrorCount == 0) {
        clear();
        dropFile();
        return LoadOutcome::NoData;
    }

    const QString expectedYear = filingYear();
    if (m_rightCards.count() > 0) {
        Field& year = m_rightCards.field(u"R_10");
        for (m_rightCards.first(); !m_rightCards.atEnd(); m_rightCards.next()) {
            const QString text = year.text();
            if (text != expectedYear) {
                m_wrongYear = text;
                clear();
                dropFile();
                return LoadOutcome::WrongYear;
            }
        }
    }

    if (m_rightCards.count() == 0)
        addFatalLine(QStringLiteral("　第　   1　行【") + m_mainBAN + m_txtExt
                     + QStringLiteral("】檔案： 01卡資料錯誤或缺漏, 請檢查流水號是否為[0000000]！"));

    if (m_garbageLines.count() > 0) {
        Field& lineNo = m_garbageLines.field(u"FromLineNo");
        for (m_garbageLines.first(); !m_garbageLines.atEnd(); m_garbageLines.next())
            addFatalLine(QStringLiteral("　第　") + lineNumber(lineNo.beautifyStr()) + QStringLiteral("　行【") + m_mainBAN
                         + m_txtExt + QStringLiteral("】檔案： 資料內容無法對應到正確媒申格式"));
    }

    if (m_fatalError) {
        dropFile();
        clear();
        return LoadOutcome::Fatal;
    }
    return LoadOutcome::Loaded;
}

int FilingModule::applyRules(ScheduleRules& rules, ErrorList& errors)
{
    rules.clear();
    rules.setData(&m_rightCards, &m_shareholderCards);
    rules.verify();
    errors.clear();
    errors.inportError(rules.classError());
    if (m_sfC01.active()) m_sfC01.close();
    return errors.count();
}

FilingModule& dmAllPages()
{
    static FilingModule module;
    return module;
}

} // namespace quillon
