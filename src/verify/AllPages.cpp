#include "verify/AllPages.h"

#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
#include "startup/SharedSettings.h"
#include "verify/ErrorCatalog.h"
#include "verify/ErrorList.h"
#include "verify/FilingLayouts.h"
#include "verify/OrvPageAQ0.h"

#include <bit>
#include <cstring>

namespace quillon {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The positions of the first `want` "|" of a line, eight bytes at a time; returns how many
// there are (at most `want`).
int findBars(QByteArrayView line, qsizetype* bars, int want)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const char* const begin = line.data();
    const qsizetype size = line.size();
    int found = 0;
    qsizetype i = 0;
    // The lowest set bit of a match marks the first byte in memory on a little-endian machine.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size && found < want; i += 8) {
            quint64 word;
            std::memcpy(&word, begin + i, sizeof word);
            const quint64 t = word ^ (kOnes * quint64('|'));
            // A high bit for exactly the bytes of t that are zero.
            quint64 hits = ~(((t & kLow7) + kLow7) | t | kLow7);
            while (hits && found < want) {
                bars[found++] = i + (std::countr_zero(hits) >> 3);
                hits &= hits - 1;
            }
        }
    }
    for (; i < size && found < want; ++i)
        if (begin[i] == '|') bars[found++] = i;
    return found;
}

// The second "|"-separated value of a line (missing: empty; without any "|" the line has
// only a first value). Splitting the bytes gives the same values as splitting the decoded
// text: "|" is never part of a multi-byte sequence.
QByteArrayView secondValue(QByteArrayView line)
{
    qsizetype bars[2];
    const int found = findBars(line, bars, 2);
    if (found == 0) return {};
    const qsizetype to = found == 2 ? bars[1] : line.size();
    return line.sliced(bars[0] + 1, to - bars[0] - 1);
}

// Whether the third value is the one character `c`: it follows the second "|" and is
// followed by a "|" or the end of the line. Only the first two bars need finding.
bool thirdValueIs(QByteArrayView line, char c)
{
    qsizetype bars[2];
    if (findBars(line, bars, 2) < 2) return false;
    const qsizetype at = bars[1] + 1;
    return at < line.size() && line[at] == c && (at + 1 == line.size() || line[at + 1] == '|');
}

// Plain comparison of a value with the short ASCII text a card is routed by.
bool sameBytes(QByteArrayView value, QByteArrayView expected)
{
    return value.size() == expected.size() && std::memcmp(value.data(), expected.data(), size_t(value.size())) == 0;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The line's BAN: the text before the first "|" when the line holds two or more "|",
// otherwise its first 8 characters.
QString lineBan(QByteArrayView line)
{
    const qsizetype first = line.indexOf('|');
    if (first >= 0 && line.indexOf('|', first + 1) >= 0) return QString::fromUtf8(line.first(first));
    // Eight UTF-16 units never take more than 32 bytes.
    return QString::fromUtf8(line.first(qMin<qsizetype>(line.size(), 32))).left(8);
}

QString lineNumber(const QString& number)
{
    return PadLeftChar(number, 4, QLatin1Char(' '));
}

void applyCommonSettings(TStructRecord& record)
{
    record.SetCheckFieldValue(false);
    record.SetFetchUniqueError(false);
    record.SetAddReferenceLineNo(true);
    record.SetLoadDataFromDFS(true);
    record.SetMaintainData(true);
}

} // namespace

TdmAllPages::TdmAllPages(std::shared_ptr<const TErrorCatalog> catalog, MessageBoxes* boxes)
    : m_catalog(catalog ? std::move(catalog) : TErrorCatalog::Default()), m_boxes(boxes)
{
    setUpComponents();
}

TdmAllPages::~TdmAllPages() = default;

void TdmAllPages::setUpComponents()
{
    struct Card {
        TStructRecord& record;
        QString text;
        QString fileName;
        bool (*accepts)(QByteArrayView);
    };
    Card cards[] = {
        {m_srPageAQ0, PageAQ0DefinitionText(), QStringLiteral("PORV_P130_C1_94_FOR_K01.txt"), &srPageAQ0RecordFetchBytes},
        {m_srPageAQ1, PageAQ1DefinitionText(), QStringLiteral("TORV_PAGE_AQ1.txt"), &srPageAQ1RecordFetchBytes},
        {m_srPageAQ2, PageAQ2DefinitionText(), QStringLiteral("TORV_PAGE_AQ2.txt"), &srPageAQ2RecordFetchBytes},
    };
    for (Card& card : cards) {
        applyCommonSettings(card.record);
        card.record.SetFieldDefineText(card.text);
        card.record.SetFieldFileName(card.fileName);
        card.record.SetUnique(QStringLiteral("R_01;R_02"));
        card.record.Loaded();
        auto accepts = card.accepts;
        card.record.OnRecordFetchBytes = [accepts](TStructRecord&, int, QByteArrayView bytes, bool& accept) {
            accept = accepts(bytes);
        };
    }
    for (TStructRecord* collector : {&m_srGarbage, &m_srErrorLoading}) {
        applyCommonSettings(*collector);
        const QString name = collector == &m_srGarbage ? QStringLiteral("GARBAGE") : QStringLiteral("srErrorLoading");
        collector->SetFieldDefineText(CollectorDefinitionText(name));
        collector->SetFieldFileName(name + QStringLiteral(".txt"));
        collector->Loaded();
    }

    m_sfC01.SetFileReadMode(fmReadLine);
    m_sfC01.SetFileRecordLength(700);
    m_sfC01.SetMinRecordLength(15);
    m_sfC01.SetLeakedRecord(&m_srGarbage);
    m_sfC01.SetLoadingErrorRecord(&m_srErrorLoading);
    m_sfC01.OnLoadingRecordWithBytes = [this](TStructFile&, int lineNo, QByteArrayView bytes, bool& accept,
                                              bool& stop) { sfC01LoadingRecordWithBytes(lineNo, bytes, accept, stop); };
    // Attachment order decides the order in which the cards are offered each line.
    m_srPageAQ2.SetStructFile(&m_sfC01);
    m_srPageAQ1.SetStructFile(&m_sfC01);
    m_srPageAQ0.SetStructFile(&m_sfC01);
}

const TStructRecord& TdmAllPages::srError() const
{
    return m_catalog->srError();
}

bool TdmAllPages::srPageAQ0RecordFetchBytes(QByteArrayView line)
{
    return sameBytes(secondValue(line), "A000000");
}

bool TdmAllPages::srPageAQ1RecordFetchBytes(QByteArrayView line)
{
    return thirdValueIs(line, '1');
}

bool TdmAllPages::srPageAQ2RecordFetchBytes(QByteArrayView line)
{
    return thirdValueIs(line, '2');
}

bool TdmAllPages::IsFatalErrorCode(const QString& code) const
{
    return m_catalog->IsFatalErrorCode(code);
}

QString TdmAllPages::GetErrorCodeMessage(const QString& code) const
{
    return m_catalog->GetErrorCodeMessage(code, m_boxes);
}

void TdmAllPages::addFatalLine(const QString& line)
{
    m_fatalErrorMessage += line + kCRLF;
    m_fatalError = true;
    ++m_fatalErrorCount;
}

void TdmAllPages::sfC01LoadingRecordWithBytes(int lineNo, QByteArrayView bytes, bool& accept, bool& stop)
{
    Q_UNUSED(accept); // every line is offered to the record types
    if (m_fatalErrorCount >= kFatalLineLimit) {
        stop = true;
        m_fatalErrorMessage += kCRLF + QStringLiteral("　　格式錯誤資料超過７０筆，以下資料行數不詳列！") + kCRLF;
        return;
    }
    // Most lines carry the BAN as plain ASCII: compare bytes and decode only when needed.
    qsizetype bars[2];
    const bool delimited = findBars(bytes, bars, 2) == 2;
    if (delimited && m_mainBANAscii && isAscii(bytes.first(bars[0]))) {
        if (sameBytes(bytes.first(bars[0]), m_mainBANUtf8)) return;
    } else if (lineBan(bytes) == m_mainBAN) {
        return;
    }
    addFatalLine(QStringLiteral("　第　") + lineNumber(QString::number(lineNo)) + QStringLiteral("　行【") + m_mainBAN
                 + m_txtExt + QStringLiteral("】檔案：「統一編號」資料與檔名不符，無法審核！"));
}

void TdmAllPages::Clear()
{
    for (TStructRecord* record : m_sfC01.LinkRecord()) record->Clear();
    m_srGarbage.Clear();
    m_srErrorLoading.Clear();
}

void TdmAllPages::dropFile()
{
    m_sfC01.SetDataFileName(QString());
    m_sfC01.Close();
}

void TdmAllPages::LoadCards(const QString& workingCopy, const QString& ban)
{
    m_mainBAN = ban;
    m_mainBANUtf8 = ban.toUtf8();
    m_mainBANAscii = isAscii(m_mainBANUtf8);
    m_fatalErrorMessage.clear();
    m_fatalErrorCount = 0;
    m_fatalError = false;
    m_txtExt = QStringLiteral(".C01");
    m_wrongYear.clear();

    m_sfC01.SetDataFileName(workingCopy);
    Clear();

    if (!IsBAN(m_mainBAN)) {
        m_fatalErrorMessage.clear();
        addFatalLine(QStringLiteral("　媒體申報檔案【") + m_mainBAN + m_txtExt
                     + QStringLiteral("】檔名之統一編號邏輯檢查有誤，無法審核！"));
    }

    m_sfC01.Execute();
}

TLoadOutcome TdmAllPages::LoadFiling(const QString& workingCopy, const QString& ban)
{
    LoadCards(workingCopy, ban);

    if (m_sfC01.Count() == 0 && m_fatalErrorCount == 0) {
        Clear();
        dropFile();
        return TLoadOutcome::NoData;
    }

    const QString filingYear = FilingYear();
    if (m_srPageAQ1.Count() > 0) {
        TXField& year = m_srPageAQ1.FieldByName(u"R_10");
        for (m_srPageAQ1.First(); !m_srPageAQ1.Eof(); m_srPageAQ1.Next()) {
            const QString text = year.Text();
            if (text != filingYear) {
                m_wrongYear = text;
                Clear();
                dropFile();
                return TLoadOutcome::WrongYear;
            }
        }
    }

    if (m_srPageAQ1.Count() == 0)
        addFatalLine(QStringLiteral("　第　   1　行【") + m_mainBAN + m_txtExt
                     + QStringLiteral("】檔案： 01卡資料錯誤或缺漏, 請檢查流水號是否為[0000000]！"));

    if (m_srGarbage.Count() > 0) {
        TXField& lineNo = m_srGarbage.FieldByName(u"FromLineNo");
        for (m_srGarbage.First(); !m_srGarbage.Eof(); m_srGarbage.Next())
            addFatalLine(QStringLiteral("　第　") + lineNumber(lineNo.BeautifyStr()) + QStringLiteral("　行【")
                         + m_mainBAN + m_txtExt + QStringLiteral("】檔案： 資料內容無法對應到正確媒申格式"));
    }

    if (m_fatalError) {
        dropFile();
        Clear();
        return TLoadOutcome::Fatal;
    }
    return TLoadOutcome::Loaded;
}

int TdmAllPages::ApplyRules(TORV_PAGEAQ0& rules, TError& errors)
{
    rules.Clear();
    rules.SetData(&m_srPageAQ1, &m_srPageAQ2);
    rules.Verify();
    errors.Clear();
    errors.InportError(rules.ClassError());
    if (m_sfC01.Active()) m_sfC01.Close();
    return errors.Count();
}

TdmAllPages& dmAllPages()
{
    static TdmAllPages module;
    return module;
}

} // namespace quillon
