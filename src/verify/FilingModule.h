#pragma once
// The filing data module: the structured file sfC01 with the record types of the filing,
// the error catalog, and the state of one verification run. LoadFiling loads a plain working
// copy and checks that it belongs to the company and year; ApplyRules runs the schedule's
// rules over the loaded cards. Neither shows anything nor writes a file.
//
// An ordinary object: every verification job may have its own (the command-line tool checks
// files in parallel, one module per job). dmAllPages() is the program's default module.
#include "record/RecordType.h"
#include "record/StructuredFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace quillon {

class MessageBoxes;
class ErrorCatalog;
class ErrorList;
class ScheduleRules;

enum class LoadOutcome {
    NoData,    // the file held no line and no fatal line was recorded
    WrongYear, // a 01 card's data year differs from the filing year (see wrongYear())
    Fatal,     // fatal structural errors (FatalErrorMessage, FatalErrorCount)
    Loaded     // ready for ApplyRules
};

// How a filing in memory is loaded.
struct LoadOptions {
    // Bytes of two parts or more are loaded in parts of about this size on the spare cores,
    // with the outcome of one pass. Tests make the parts small.
    qsizetype partSize = qsizetype(2) << 20;
    // The bytes are valid UTF-8: the caller has checked them, or checks them beside the load
    // and drops it when they are not. They are not checked again.
    bool validUtf8 = false;
};

class FilingModule {
public:
    // At most this many fatal lines are listed before the load stops.
    static constexpr int kFatalLineLimit = 70;

    // `catalog`: null means the embedded one. `boxes` shows the catalog's missing-code box.
    explicit FilingModule(std::shared_ptr<const ErrorCatalog> catalog = nullptr, MessageBoxes* boxes = nullptr);
    ~FilingModule();
    FilingModule(const FilingModule&) = delete;
    FilingModule& operator=(const FilingModule&) = delete;

    void setMessageBoxes(MessageBoxes* boxes) { m_boxes = boxes; }

    // Loads and checks the bytes of a filing named after `ban`, read in place; `name` stands
    // for the file in messages. A failure of the load propagates as Error; the caller shows
    // it.
    LoadOutcome loadFiling(const QByteArray& bytes, const QString& name, const QString& ban, const LoadOptions& options = {});
    // The load alone, without a verdict (the print dialog): resets the run, points sfC01 at
    // the working copy, empties the module and reads the file with the loading check. The
    // cards stay loaded whatever the file holds.
    void loadCards(const QString& workingCopy, const QString& ban);
    void loadCards(const QByteArray& bytes, const QString& name, const QString& ban, const LoadOptions& options = {});
    // Runs `rules` over the loaded 01 and 02 cards and copies their errors into `errors`
    // (cleared first). Closes sfC01. Returns the number of errors.
    int applyRules(ScheduleRules& rules, ErrorList& errors);
    // Empties the record types attached to sfC01, then srGarbage and srErrorLoading.
    void clear();
    // Lets go of what sfC01 reads (the bytes of a filing in memory, or its file) and closes it.
    void dropFile();

    // Decrypts the chosen file into the working copy with the VAN (the filing container of
    // the crypto layer). Throws its errors.
    void decryptFiling(const QString& workingCopy, const QString& chosenFile, const QString& van);

    // The catalog lookups.
    bool isFatalErrorCode(const QString& code) const;
    QString getErrorCodeMessage(const QString& code) const;
    const std::shared_ptr<const ErrorCatalog>& catalog() const { return m_catalog; }

    // State of the last run.
    const QString& mainBan() const { return m_mainBAN; }
    const QString& txtExt() const { return m_txtExt; }
    bool fatalError() const { return m_fatalError; }
    const QString& fatalErrorMessage() const { return m_fatalErrorMessage; }
    qint32 fatalErrorCount() const { return m_fatalErrorCount; }
    // The R_10 text of the first 01 card of the wrong year (outcome WrongYear).
    const QString& wrongYear() const { return m_wrongYear; }

    // Components, by the names they carry in the engine.
    StructuredFile& sfC01() { return m_sfC01; }
    RecordType& srPageAQ0() { return m_headerCards; }
    RecordType& srPageAQ1() { return m_rightCards; }
    RecordType& srPageAQ2() { return m_shareholderCards; }
    RecordType& srGarbage() { return m_garbageLines; }
    RecordType& srErrorLoading() { return m_loadingErrorLines; }
    const RecordType& srError() const;

    // The first two "|" of a line, as far as it has them.
    struct LineBars {
        qsizetype at[2] = {};
        qsizetype found = 0;
        static LineBars of(QByteArrayView line);
    };
    // The routing of a line to a card (exact comparisons of its first "|"-separated values).
    static bool srPageAQ0RecordFetchBytes(QByteArrayView line);
    static bool srPageAQ1RecordFetchBytes(QByteArrayView line);
    static bool srPageAQ2RecordFetchBytes(QByteArrayView line);
    // The loading check of each line read: compares the line's BAN with mainBan() and stops
    // the load at the 70th fatal line.
    void sfC01LoadingRecordWithBytes(int lineNo, QByteArrayView bytes, bool& accept, bool& stop);

private:
    // What a module that loads one part of a filing notes for the joining.
    struct Part {
        std::vector<int> mismatches; // lines (numbered within the part) with another BAN
        int lines = 0;
    };

    // The BAN the lines are held against, with the forms its tests use.
    void setMainBan(const QString& ban);
    // The load of whatever sfC01 reads; `bytes`, when given, are what it reads.
    void loadSource(const QString& ban, const QByteArray* bytes, const QString& name, const LoadOptions& options);
    LoadOutcome loadVerdict(); // the verdict on the cards just loaded
    // Loads a large filing in parts on the spare cores and joins them in line order, exactly
    // as one pass loads it; false when it is too small to cut or a part failed (nothing of
    // it is kept then, and the caller loads it in one pass).
    bool loadInParts(const QByteArray& bytes, const QString& name, const LoadOptions& options);
    void loadPart(const QByteArray& bytes, qsizetype from, qsizetype to, const QString& name, const QString& ban, bool delimited,
                  bool validUtf8, Part& part);
    bool hasMainBan(QByteArrayView line, const LineBars& bars) const;
    static bool routesToPageAQ0(QByteArrayView line, const LineBars& bars);
    static bool routesToPageAQ1(QByteArrayView line, const LineBars& bars);
    static bool routesToPageAQ2(QByteArrayView line, const LineBars& bars);
    // The bars of the line being loaded, found once for its check and every card; a line is
    // told by its number in the load and where it lies. Forgotten before and after a load.
    const LineBars& barsOf(int lineNo, QByteArrayView line);
    void forgetBars();
    QString banMismatchLine(int lineNo) const;
    void addOverLimitNote();
    void setUpComponents();
    void addFatalLine(const QString& line);

    std::shared_ptr<const ErrorCatalog> m_catalog;
    MessageBoxes* m_boxes = nullptr;

    // Record types before the file: the file is destroyed first and detaches them.
    RecordType m_headerCards{QStringLiteral("srPageAQ0")};
    RecordType m_rightCards{QStringLiteral("srPageAQ1")};
    RecordType m_shareholderCards{QStringLiteral("srPageAQ2")};
    RecordType m_garbageLines{QStringLiteral("srGarbage")};
    RecordType m_loadingErrorLines{QStringLiteral("srErrorLoading")};
    StructuredFile m_sfC01{QStringLiteral("sfC01")};

    QString m_mainBAN;
    QByteArray m_mainBANUtf8;
    bool m_mainBANAscii = true;
    QString m_txtExt = QStringLiteral(".C01");
    bool m_fatalError = false;
    QString m_fatalErrorMessage;
    qint32 m_fatalErrorCount = 0;
    QString m_wrongYear;
    int m_linesLoaded = 0;  // lines read by the last load
    Part* m_part = nullptr; // set while this module loads a part of a filing
    LineBars m_bars;        // of the line m_barsLineNo, m_barsLine
    int m_barsLineNo = 0;
    QByteArrayView m_barsLine;
};

// The program's default filing data module (created on first use).
FilingModule& dmAllPages();

} // namespace quillon
