#pragma once
// The error list: the coded errors the rules report, in the order added, and the text the
// error-list output shows.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quillon {

class ErrorCatalog;

struct ErrorEntry {
    QString code;    // the code as the rule wrote it, decorated: " 《AQ03》 "
    QString message; // the message, broken into pieces of 500 characters
    QString detail;  // the detail lines
};

class ErrorList {
public:
    // The catalog decides which codes block an upload; null means the embedded catalog.
    explicit ErrorList(std::shared_ptr<const ErrorCatalog> catalog = nullptr);
    ~ErrorList();
    ErrorList(const ErrorList&) = delete;
    ErrorList& operator=(const ErrorList&) = delete;

    bool canDuplicate() const { return m_canDuplicate; }
    void setCanDuplicate(bool on) { m_canDuplicate = on; }
    bool fatalError() const { return m_fatalError; }
    void setFatalError(bool on) { m_fatalError = on; }

    const QStringList& errorListY() const { return m_errorListY; }
    const QStringList& errorListN() const { return m_errorListN; }
    void setErrorListY(const QString& text) { m_errorListY.append(text); }
    void setErrorListN(const QString& text) { m_errorListN.append(text); }

    int count() const { return int(m_items.size()); }
    // Removes every item and turns FatalError off; ErrorListY/N keep their texts.
    void clear();
    // Empties ErrorListY/N too: a list that a library or a service reuses for filing after
    // filing would otherwise keep every code it ever recorded.
    void forgetRecordedCodes()
    {
        m_errorListY.clear();
        m_errorListN.clear();
    }
    void add(const QString& id, const QString& msg, const QString& dtl);
    // Copies the items of `errors` whose code the catalog flags as blocking.
    void inportError(const ErrorList& errors);
    const ErrorList& exportError() const { return *this; }

    // Fails with "陣列中不存在的引數%d" for an index with no item.
    ErrorEntry* entry(int index);
    const ErrorEntry* entry(int index) const;
    void setEntry(int index, const ErrorEntry& data);

    // Every entry as the error-list output shows it, in the order added.
    QString listText() const;

    // The bare code inside a decorated ID: " 《AQ03》 " gives AQ03.
    static QString bareCode(const QString& text);
    // A message longer than 500 characters as pieces of 500, each further piece indented.
    static QString breakMessage(const QString& msg);

    const ErrorCatalog& catalog() const { return *m_catalog; }

private:
    const ErrorEntry* itemAt(int index) const;

    std::shared_ptr<const ErrorCatalog> m_catalog;
    std::vector<std::unique_ptr<ErrorEntry>> m_items;
    bool m_canDuplicate = true;
    bool m_fatalError = false;
    QStringList m_errorListY;
    QStringList m_errorListN;
};

} // namespace quillon
