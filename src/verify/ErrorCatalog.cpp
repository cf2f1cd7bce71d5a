/*
 * Parses a definition text into a record type and copies its rows into a vector with a hash from
 * code to row, which later lookups use. Each public lookup first passes through a once-only load,
 * so threads sharing a catalog wait for the same build and afterwards read unchanging data without
 * a lock.
 */
#include "verify/ErrorCatalog.h"

#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/Seams.h"

#include <QFile>

// Static libraries drop resource initialisers nobody references; this one is referenced.
static void initErrorCatalogResource()
{
    // Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; that
    // is why this wrapper stands outside quillon.
    Q_INIT_RESOURCE(ErrorCatalog);
}

namespace quillon {

QString errorCatalogDefinitionText()
{
    initErrorCatalogResource();
    QFile file(QStringLiteral(":/verify/ErrorCatalog.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("無法讀取錯誤代碼檔"));
    return QString::fromUtf8(file.readAll());
}

ErrorCatalog::ErrorCatalog() = default;

ErrorCatalog::ErrorCatalog(const QString& definitionText)
{
    // Uses the same flag as ensureLoaded, so a later lookup finds the load done and does not read
    // the embedded text over this one.
    std::call_once(m_loaded, [&] { load(definitionText); });
}

// When load throws, call_once leaves the flag unset: the exception reaches the caller and the next
// lookup tries again.
void ErrorCatalog::ensureLoaded() const
{
    // Built once, before any reader sees it; the object is logically const throughout.
    std::call_once(m_loaded, [this] { const_cast<ErrorCatalog*>(this)->load(errorCatalogDefinitionText()); });
}

int ErrorCatalog::count() const
{
    ensureLoaded();
    return int(m_rows.size());
}

const RecordType& ErrorCatalog::srError() const
{
    ensureLoaded();
    return m_srError;
}

std::shared_ptr<const ErrorCatalog> ErrorCatalog::embedded()
{
    static const std::shared_ptr<const ErrorCatalog> catalog = std::make_shared<const ErrorCatalog>();
    return catalog;
}

void ErrorCatalog::load(const QString& definitionText)
{
    m_srError.setFieldDefineText(definitionText);
    // Names the definition file of the authors' tools; it is not read at run time.
    m_srError.setFieldFileName(QStringLiteral("TORV_ERROR.txt"));
    m_srError.setCheckFieldValue(false);
    m_srError.setFetchUniqueError(false);
    m_srError.loaded();

    Field* flag = m_srError.findField(u"FATAL_ERROR");
    Field* code = m_srError.findField(u"R_01");
    Field* message = m_srError.findField(u"R_02");
    if (!flag || !code || !message) return;
    m_messageWidth = message->dataLen();

    m_rows.reserve(size_t(m_srError.count()));
    for (m_srError.first(); !m_srError.atEnd(); m_srError.next()) {
        Row row;
        row.code = code->asString();
        row.fatal = flag->asString().toUpper() == QStringLiteral("Y");
        // Kept unpadded: padded, the rows would be a megabyte of blanks to build at start.
        row.message = textOfUtf8(message->stored().bytes);
        // The index is the size before the push, and the code is read before the row is moved
        // from, so this must precede push_back. For a repeated code the first row wins.
        if (!m_firstRow.contains(row.code)) m_firstRow.insert(row.code, int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
}

// The pointer stays valid as long as the catalog, since m_rows does not change after loading.
const ErrorCatalog::Row* ErrorCatalog::find(const QString& code) const
{
    ensureLoaded();
    auto it = m_firstRow.constFind(code);
    return it == m_firstRow.cend() ? nullptr : &m_rows[size_t(*it)];
}

bool ErrorCatalog::isFatalErrorCode(const QString& code) const
{
    const Row* row = find(code);
    return row && row->fatal;
}

QString ErrorCatalog::getErrorCodeMessage(const QString& code, MessageBoxes* boxes) const
{
    if (const Row* row = find(code)) {
        if (row->message.size() >= m_messageWidth) return row->message;
        // With a width of 900, a message of 20 characters gets 880 blanks; one already that wide
        // is returned uncut above.
        return row->message + QString(m_messageWidth - row->message.size(), QLatin1Char(' '));
    }
    if (boxes) boxes->showError(QStringLiteral("找不錯誤代碼"), kErrorCaption);
    return QString();
}

} // namespace quillon
