#include "verify/ErrorCatalog.h"

#include "platform/Error.h"
#include "platform/Seams.h"

#include <QFile>

// Static libraries drop resource initialisers nobody references; this one is referenced.
static void initErrorCatalogResource()
{
    Q_INIT_RESOURCE(ErrorCatalog);
}

namespace quillon {

QString ErrorCatalogDefinitionText()
{
    initErrorCatalogResource();
    QFile file(QStringLiteral(":/verify/ErrorCatalog.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("無法讀取錯誤代碼檔"));
    return QString::fromUtf8(file.readAll());
}

TErrorCatalog::TErrorCatalog()
{
    load(ErrorCatalogDefinitionText());
}

TErrorCatalog::TErrorCatalog(const QString& definitionText)
{
    load(definitionText);
}

std::shared_ptr<const TErrorCatalog> TErrorCatalog::Default()
{
    static const std::shared_ptr<const TErrorCatalog> catalog = std::make_shared<const TErrorCatalog>();
    return catalog;
}

void TErrorCatalog::load(const QString& definitionText)
{
    m_srError.SetFieldDefineText(definitionText);
    // Names the definition file of the authors' tools; it is not read at run time.
    m_srError.SetFieldFileName(QStringLiteral("TORV_ERROR.txt"));
    m_srError.SetCheckFieldValue(false);
    m_srError.SetFetchUniqueError(false);
    m_srError.Loaded();

    TXField* flag = m_srError.FindField(u"FATAL_ERROR");
    TXField* code = m_srError.FindField(u"R_01");
    TXField* message = m_srError.FindField(u"R_02");
    if (!flag || !code || !message) return;

    m_rows.reserve(size_t(m_srError.Count()));
    for (m_srError.First(); !m_srError.Eof(); m_srError.Next()) {
        Row row;
        row.code = code->AsString();
        row.fatal = flag->AsString().toUpper() == QStringLiteral("Y");
        row.message = message->AsString();
        if (!m_firstRow.contains(row.code)) m_firstRow.insert(row.code, int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
}

const TErrorCatalog::Row* TErrorCatalog::find(const QString& code) const
{
    auto it = m_firstRow.constFind(code);
    return it == m_firstRow.cend() ? nullptr : &m_rows[size_t(*it)];
}

bool TErrorCatalog::IsFatalErrorCode(const QString& code) const
{
    const Row* row = find(code);
    return row && row->fatal;
}

QString TErrorCatalog::GetErrorCodeMessage(const QString& code, MessageBoxes* boxes) const
{
    if (const Row* row = find(code)) return row->message;
    if (boxes) boxes->ShowError(QStringLiteral("找不錯誤代碼"), kErrorCaption);
    return QString();
}

} // namespace quillon
