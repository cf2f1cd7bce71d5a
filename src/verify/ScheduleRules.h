#pragma once
// The schedule's rules over the 01 and 02 cards: what is missing or malformed is gathered
// into detail texts naming the line and the field, one error per group of findings.
#include "platform/ParallelFor.h"
#include "verify/ErrorList.h"

#include <QString>

#include <memory>

namespace quillon {

class MessageBoxes;
class ErrorCatalog;
class RecordCursor;
class RecordType;

class ScheduleRules {
public:
    // `catalog` gives the messages (null: the embedded catalog); `boxes` shows the
    // missing-code error box (null: none is shown).
    explicit ScheduleRules(std::shared_ptr<const ErrorCatalog> catalog = nullptr, MessageBoxes* boxes = nullptr);
    ScheduleRules(const ScheduleRules&) = delete;
    ScheduleRules& operator=(const ScheduleRules&) = delete;

    void setMessageBoxes(MessageBoxes* boxes) { m_boxes = boxes; }

    // Keeps both record types (not owned) and counts the 01 cards.
    void setData(RecordType* page01, RecordType* page02);
    // Runs the rules, adding to the error list without clearing it first; many cards are
    // checked on the cores `parallel` allows.
    void verify(ParallelOptions parallel = {});
    // Empties the error list.
    void clear();
    ErrorList& classError() { return m_errors; }
    const ErrorList& classError() const { return m_errors; }

    int detailCount() const { return m_detailCount; }
    QString ban; // kept for the callers; the rules do not use it
    QString page;

private:
    struct Collectors;
    // The checks of records from..to (from 1) of one card, read through `page`.
    using RowsCheck = void (ScheduleRules::*)(RecordCursor& page, int from, int to, Collectors& g) const;
    // Runs `check` over every record of `page` in runs on several cores and gathers the
    // findings in record order, as one pass over the records gives them.
    void overRecords(RecordType& page, Collectors& g, RowsCheck check, ParallelOptions parallel) const;
    void verify01(RecordCursor& page, int from, int to, Collectors& g) const;
    void verify02(RecordCursor& page, int from, int to, Collectors& g) const;
    void report(Collectors& g); // empties g
    std::shared_ptr<const ErrorCatalog> m_catalog;
    MessageBoxes* m_boxes = nullptr;
    RecordType* m_page01 = nullptr;
    RecordType* m_page02 = nullptr;
    int m_detailCount = 0;
    ErrorList m_errors;
};

} // namespace quillon
