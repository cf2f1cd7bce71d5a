#pragma once
// The error catalog: every four-character error code with its message and whether the
// error blocks the filing from being uploaded. It is carried as the data rows of the record
// type srError, whose definition text is embedded in the program.
//
// A catalog never changes once built, so one instance can serve many verification runs at
// once (ErrorCatalog::embedded()); lookups do not move srError's cursor. The embedded one is
// read at its first lookup: a clean filing never needs it.
#include "record/RecordType.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace quillon {

class MessageBoxes;

// The embedded definition text of srError (comment lines, section, fields, the "*" line and
// the data rows).
QString errorCatalogDefinitionText();

class ErrorCatalog {
public:
    // The catalog of the embedded definition text, read when first looked into (a text that
    // cannot be read throws Error from that lookup).
    ErrorCatalog();
    // A catalog of another definition text (tests). Throws Error when the text is rejected.
    explicit ErrorCatalog(const QString& definitionText);
    ErrorCatalog(const ErrorCatalog&) = delete;
    ErrorCatalog& operator=(const ErrorCatalog&) = delete;

    // The embedded catalog, built once per process on first use.
    static std::shared_ptr<const ErrorCatalog> embedded();

    // True when the first row whose code equals `code` exactly is flagged "Y" (any case).
    bool isFatalErrorCode(const QString& code) const;
    // R_02 of the first row with the code: ":" + message, padded with blanks to 900.
    // When no row has it: an empty text and the error box "找不錯誤代碼" (when `boxes` is set).
    QString getErrorCodeMessage(const QString& code, MessageBoxes* boxes = nullptr) const;

    int count() const;
    // The record type that carries the rows.
    const RecordType& srError() const;

private:
    struct Row {
        QString code;
        bool fatal = false;
        QString message; // unpadded
    };
    void load(const QString& definitionText);
    void ensureLoaded() const;
    const Row* find(const QString& code) const;

    mutable std::once_flag m_loaded;
    RecordType m_srError{QStringLiteral("srError")};
    std::vector<Row> m_rows;
    QHash<QString, int> m_firstRow; // code -> index of its first row
    qsizetype m_messageWidth = 0;   // R_02's width, that the messages are padded to
};

} // namespace quillon
