#pragma once
// The schedule's rules over the 01 and 02 cards: what is missing or malformed is gathered
// into detail texts naming the line and the field, one error per group of findings.
#include "verify/ErrorList.h"

#include <QString>

#include <memory>

namespace quillon {

class MessageBoxes;
class TErrorCatalog;
class TStructRecord;

class TORV_PAGEAQ0 {
public:
    // `catalog` gives the messages (null: the embedded catalog); `boxes` shows the
    // missing-code error box (null: none is shown).
    explicit TORV_PAGEAQ0(std::shared_ptr<const TErrorCatalog> catalog = nullptr,
                          MessageBoxes* boxes = nullptr);
    TORV_PAGEAQ0(const TORV_PAGEAQ0&) = delete;
    TORV_PAGEAQ0& operator=(const TORV_PAGEAQ0&) = delete;

    void SetMessageBoxes(MessageBoxes* boxes) { m_boxes = boxes; }

    // Keeps both record types (not owned) and counts the 01 cards.
    void SetData(TStructRecord* page01, TStructRecord* page02);
    // Runs the rules, adding to the error list without clearing it first.
    void Verify();
    // Empties the error list.
    void Clear();
    TError& ClassError() { return m_errors; }
    const TError& ClassError() const { return m_errors; }

    int DetailCount() const { return m_detailCount; }
    QString BAN;  // kept for the callers; the rules do not use it
    QString PAGE;

private:
    struct Collectors;
    void verify01(Collectors& g);
    void verify02(Collectors& g);
    void report(const Collectors& g);

    std::shared_ptr<const TErrorCatalog> m_catalog;
    MessageBoxes* m_boxes = nullptr;
    TStructRecord* m_page01 = nullptr;
    TStructRecord* m_page02 = nullptr;
    int m_detailCount = 0;
    TError m_errors;
};

} // namespace quillon
