#pragma once
// The error list: the coded errors the rules report, in the order added, and the text the
// error-list output shows.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quillon {

class TErrorCatalog;

struct TErrMsgData {
    QString Err_ID;  // the code as the rule wrote it, decorated: " 《AQ03》 "
    QString Err_Msg; // the message, broken into pieces of 500 characters
    QString Err_Dtl; // the detail lines
};
using PErrMsgData = TErrMsgData*;

class TError {
public:
    // The catalog decides which codes block an upload; null means the embedded catalog.
    explicit TError(std::shared_ptr<const TErrorCatalog> catalog = nullptr);
    ~TError();
    TError(const TError&) = delete;
    TError& operator=(const TError&) = delete;

    bool CanDuplicate() const { return m_canDuplicate; }
    void SetCanDuplicate(bool on) { m_canDuplicate = on; }
    bool FatalError() const { return m_fatalError; }
    void SetFatalError(bool on) { m_fatalError = on; }

    const QStringList& ErrorListY() const { return m_errorListY; }
    const QStringList& ErrorListN() const { return m_errorListN; }
    void setErrorListY(const QString& text) { m_errorListY.append(text); }
    void setErrorListN(const QString& text) { m_errorListN.append(text); }

    int Count() const { return int(m_items.size()); }
    // Removes every item and turns FatalError off; ErrorListY/N keep their texts.
    void Clear();
    void Add(const QString& id, const QString& msg, const QString& dtl);
    // Copies the items of `errors` whose code the catalog flags as blocking.
    void InportError(const TError& errors);
    const TError& ExportError() const { return *this; }

    // Fails with "陣列中不存在的引數%d" for an index with no item.
    PErrMsgData GetErrorMsg(int index);
    const TErrMsgData* GetErrorMsg(int index) const;
    void SetErrorMsg(int index, const TErrMsgData& data);

    QString ComposeErrorStr() const;

    // The bare code inside a decorated ID: " 《AQ03》 " gives AQ03.
    static QString GetStringId(const QString& text);
    // A message longer than 500 characters as pieces of 500, each further piece indented.
    static QString BreakMessage(const QString& msg);

    const TErrorCatalog& Catalog() const { return *m_catalog; }

private:
    const TErrMsgData* itemAt(int index) const;

    std::shared_ptr<const TErrorCatalog> m_catalog;
    std::vector<std::unique_ptr<TErrMsgData>> m_items;
    bool m_canDuplicate = true;
    bool m_fatalError = false;
    QStringList m_errorListY;
    QStringList m_errorListN;
};

} // namespace quillon
