#include "verify/FilingModule.h"

#include "environment/SharedSettings.h"
#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
#include "platform/Bytes.h"
#include "platform/SysText.h"
#include "verify/ErrorCatalog.h"
#include "verify/ErrorList.h"
#include "verify/FilingLayouts.h"
#include "verify/ScheduleRules.h"

#include <cstring>

namespace quillon {

namespace {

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
        bool (*accepts)(QByteArrayView);
    };
    Card cards[] = {
        {m_srPageAQ0, pageAQ0DefinitionText(), QStringLiteral("PORV_P130_C1_94_FOR_K01.txt"), &srPageAQ0RecordFetchBytes},
        {m_srPageAQ1, pageAQ1DefinitionText(), QStringLiteral("TORV_PAGE_AQ1.txt"), &srPageAQ1RecordFetchBytes},
        {m_srPageAQ2, pageAQ2DefinitionText(), QStringLiteral("TORV_PAGE_AQ2.txt"), &srPageAQ2RecordFetchBytes},
    };
    for (Card& card : cards) {
        applyCommonSettings(card.record);
        card.record.setFieldDefineText(card.text);
        card.record.setFieldFileName(card.fileName);
        card.record.setUnique(QStringLiteral("R_01;R_02"));
        card.record.loaded();
        auto accepts = card.accepts;
        card.record.onRecordFetchBytes = [accepts](RecordType&, int, QByteArrayView bytes, bool& accept) {
            accept = accepts(bytes);
        };
    }
    for (RecordType* collector : {&m_srGarbage, &m_srErrorLoading}) {
        applyCommonSettings(*collector);
        const QString name = collector == &m_srGarbage ? QStringLiteral("GARBAGE") : QStringLiteral("srErrorLoading");
        collector->setFieldDefineText(collectorDefinitionText(name));
        collector->setFieldFileName(name + QStringLiteral(".txt"));
        collector->loaded();
    }

    m_sfC01.setFileReadMode(ReadMode::Lines);
    m_sfC01.setFileRecordLength(700);
    m_sfC01.setMinRecordLength(15);
    m_sfC01.setLeakedRecord(&m_srGarbage);
    m_sfC01.setLoadingErrorRecord(&m_srErrorLoading);
    m_sfC01.onLoadingRecordWithBytes = [this](StructuredFile&, int lineNo, QByteArrayView bytes, bool& accept, bool& stop) {
        sfC01LoadingRecordWithBytes(lineNo, bytes, accept, stop);
    };
    // Attachment order decides the order in which the cards are offered each line.
    m_srPageAQ2.setStructFile(&m_sfC01);
    m_srPageAQ1.setStructFile(&m_sfC01);
    m_srPageAQ0.setStructFile(&m_sfC01);
}

const RecordType& FilingModule::srError() const
{
    return m_catalog->srError();
}

bool FilingModule::srPageAQ0RecordFetchBytes(QByteArrayView line)
{
    return sameBytes(secondValue(line), "A000000");
}

bool FilingModule::srPageAQ1RecordFetchBytes(QByteArrayView line)
{
    return thirdValueIs(line, '1');
}

bool FilingModule::srPageAQ2RecordFetchBytes(QByteArrayView line)
{
    return thirdValueIs(line, '2');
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
    if (m_fatalErrorCount >= kFatalLineLimit) {
        stop = true;
        m_fatalErrorMessage += kCrLf + QStringLiteral("　　格式錯誤資料超過７０筆，以下資料行數不詳列！") + kCrLf;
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
    addFatalLine(QStringLiteral("　第　") + lineNumber(QString::number(lineNo)) + QStringLiteral("　行【") + m_mainBAN + m_txtExt
                 + QStringLiteral("】檔案：「統一編號」資料與檔名不符，無法審核！"));
}

void FilingModule::clear()
{
    for (RecordType* record : m_sfC01.linkRecord()) record->clear();
    m_srGarbage.clear();
    m_srErrorLoading.clear();
}

void FilingModule::dropFile()
{
    m_sfC01.setDataFileName(QString());
    m_sfC01.close();
}

void FilingModule::loadCards(const QString& workingCopy, const QString& ban)
{
    m_sfC01.setDataFileName(workingCopy);
    loadSource(ban);
}

void FilingModule::loadCards(const QByteArray& bytes, const QString& name, const QString& ban)
{
    m_sfC01.setDataBytes(bytes, name);
    loadSource(ban);
}

void FilingModule::loadSource(const QString& ban)
{
    m_mainBAN = ban;
    m_mainBANUtf8 = ban.toUtf8();
    m_mainBANAscii = isAscii(m_mainBANUtf8);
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

    m_sfC01.execute();
}

LoadOutcome FilingModule::loadFiling(const QString& workingCopy, const QString& ban)
{
    loadCards(workingCopy, ban);
    return loadVerdict();
}

LoadOutcome FilingModule::loadFiling(const QByteArray& bytes, const QString& name, const QString& ban)
{
    loadCards(bytes, name, ban);
    return loadVerdict();
}

LoadOutcome FilingModule::loadVerdict()
{
    if (m_sfC01.count() == 0 && m_fatalErrorCount == 0) {
        clear();
        dropFile();
        return LoadOutcome::NoData;
    }

    const QString expectedYear = filingYear();
    if (m_srPageAQ1.count() > 0) {
        Field& year = m_srPageAQ1.field(u"R_10");
        for (m_srPageAQ1.first(); !m_srPageAQ1.atEnd(); m_srPageAQ1.next()) {
            const QString text = year.text();
            if (text != expectedYear) {
                m_wrongYear = text;
                clear();
                dropFile();
                return LoadOutcome::WrongYear;
            }
        }
    }

    if (m_srPageAQ1.count() == 0)
        addFatalLine(QStringLiteral("　第　   1　行【") + m_mainBAN + m_txtExt
                     + QStringLiteral("】檔案： 01卡資料錯誤或缺漏, 請檢查流水號是否為[0000000]！"));

    if (m_srGarbage.count() > 0) {
        Field& lineNo = m_srGarbage.field(u"FromLineNo");
        for (m_srGarbage.first(); !m_srGarbage.atEnd(); m_srGarbage.next())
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
    rules.setData(&m_srPageAQ1, &m_srPageAQ2);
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
