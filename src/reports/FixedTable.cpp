/*
 * Keeps records as strings of equal length and cuts fields out of them by column position.
 * m_fields is a working copy of the current record: moving the cursor reloads it, and post() or
 * the CSV loader pads it back into a record string. open() must come first, since it builds the
 * fields from the definitions and enters Browse, the state that loading, append() and edit()
 * require. Insert and Edit last until post() or cancel().
 */
#include "reports/FixedTable.h"

#include "platform/Error.h"
#include "platform/SysText.h"
#include "reports/CsvParser.h"

#include <QCoreApplication>

namespace quillon {

namespace {

const QString kReadOnlyError = QStringLiteral("RecordStream錯誤: ReadOnly屬性被設定, 不允許刪除、修改或新增.");
const QString kNotBrowsingError = QStringLiteral("RecordStream錯誤: State不是在dsBrowse中.");

// Records are posted in batches of this many, so the store grows in few steps.
constexpr int kPostBatch = 40000;

// Lets the application handle waiting events during a long load; handlers may therefore run while
// the table is only partly filled. Without an application object, as in a plain tool, it does
// nothing.
void letMessagesRun()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace

void FixedTable::open()
{
    if (active()) return;
    // Start positions are recomputed first, because a Size changed directly in a definition does
    // not move the columns after it.
    m_defs.update();
    m_fields.clear();
    for (int i = 0; i < m_defs.count(); ++i) m_fields.append(FixedTableField(m_defs.items(i)));
    m_records.clear();
    m_state = FixedTableState::Browse;
    first();
}

void FixedTable::close()
{
    if (!active()) return;
    if (!readOnly) m_records.squeeze();
    m_records = QStringList();
    m_fields.clear();
    m_state = FixedTableState::Inactive;
    m_recNo = -1;
    m_bof = m_eof = true;
}

void FixedTable::checkWritable() const
{
    if (readOnly) throw Error(kReadOnlyError);
}

void FixedTable::checkBrowseForAppend() const
{
    checkWritable();
    if (m_state != FixedTableState::Browse) throw Error(kNotBrowsingError);
}

// Joins the padded fields in definition order, which is the layout fieldRun() later relies on to
// cut them out again.
QString FixedTable::buildRecordText() const
{
    QString text;
    text.reserve(recordSize());
    for (const FixedTableField& f : m_fields) text += f.def().pad(f.value());
    // Definitions changed after Open may disagree with the fields; the record keeps its size.
    return text.leftJustified(recordSize(), QLatin1Char(' '), true);
}

QString FixedTable::fieldRun(int record, int field) const
{
    const FixedTableColumn& def = m_fields[field].def();
    return m_records[record].mid(qsizetype(def.startPos()), qsizetype(def.Size));
}

// With no current record the fields are cleared, so they never show values of a record that is
// gone.
void FixedTable::loadFields()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_recNo >= 0 && m_recNo < m_records.size()) m_fields[i].setValue(fieldRun(m_recNo, i));
        else m_fields[i].clear();
    }
}

void FixedTable::loadFromNewCSV(const QString& fileName, bool verifyHeader, std::optional<QStringConverter::Encoding> encoding,
                                bool removeAllDoubleQuote, QChar aSepChar)
{
    checkBrowseForAppend();
    CsvParser parser;
    parser.loadFromFile(fileName, encoding, aSepChar);
    if (removeAllDoubleQuote) parser.removeAllDoubleQuote();

    // The file has been parsed by now, so an exception from the parser leaves the old records in
    // place. The position is remembered to be restored after loading.
    const int remembered = m_recNo;
    m_records.clear();
    m_records.reserve(qMin(parser.rowCount(), kPostBatch));
    bool headerPending = verifyHeader;
    for (int r = 0; r < parser.rowCount(); ++r) {
        letMessagesRun();
        bool interrupt = false;
        if (onOneRecordProcessed) onOneRecordProcessed(*this, r, interrupt);
        // Stopping keeps the rows loaded so far, and the row just announced is not added.
        if (interrupt) break;

        const QStringList& row = *parser.getRow(r);
        // Blank rows are skipped before the header check, so empty lines at the top are not taken
        // for the header.
        if (row.isEmpty() || (row.size() == 1 && sysTrimView(row.first()).isEmpty())) continue;
        if (headerPending) {
            headerPending = false;
            if (row.size() != m_fields.size())
                throw Error(QStringLiteral("檔案") + fileName + QStringLiteral("第") + QString::number(r + 1)
                            + QStringLiteral("列的欄位數量不正確."));
            for (int c = 0; c < row.size(); ++c) {
                const QString label = m_fields[c].def().displayLabel;
                if (sysTrim(row[c]) != sysTrim(label))
                    throw Error(QStringLiteral("第") + QString::number(c) + QStringLiteral("欄的欄位名稱不符，應該必須為[")
                                + label + QStringLiteral("]."));
            }
            continue;
        }
        for (FixedTableField& f : m_fields) f.clear();
        // A short row leaves its remaining fields blank; surplus values in a long row are ignored.
        const qsizetype n = qMin(row.size(), m_fields.size());
        for (qsizetype c = 0; c < n; ++c) m_fields[c].setValue(row[c]);
        if (m_records.size() == m_records.capacity()) m_records.reserve(m_records.size() + kPostBatch);
        m_records.append(buildRecordText());
    }

    // The old position is kept within the new range: 7 becomes 4 when five records were loaded,
    // and -1 becomes 0.
    if (m_records.isEmpty()) setRecNo(-1);
    else setRecNo(qBound(0, remembered, int(m_records.size()) - 1));
}

bool FixedTable::locate(const QStringList& keyFields, const QStringList& values, bool /*gotoRecord*/)
{
    // These early exits, like an unknown key name below, leave the cursor where it was.
    if (keyFields.size() != values.size() || m_records.isEmpty()) return false;
    QList<int> keys;
    for (const QString& name : keyFields) {
        const int i = m_defs.indexOf(name);
        if (i < 0 || i >= m_fields.size()) return false;
        keys.append(i);
    }
    auto matches = [&](int record) {
        for (int k = 0; k < keys.size(); ++k)
            if (sysTrim(fieldRun(record, keys[k])) != sysTrim(values[k])) return false;
        return true;
    };
    int found = -1;
    // Searches from the end and, once a match is found, goes on to the start of that unbroken run.
    // With matches at 2, 5, 6 and 7 it stops at 4 and returns 5, so equal keys should be adjacent.
    for (int r = int(m_records.size()) - 1; r >= 0; --r) {
        if (matches(r)) {
            found = r;
        } else if (found >= 0) {
            break;
        }
    }
    if (found < 0) {
        // A failed search still moves the cursor, to the first record, so callers must check the
        // result before reading fields.
        setRecNo(0);
        return false;
    }
    setRecNo(found);
    return true;
}

// The pointer leads into m_fields and is no longer valid after close().
FixedTableField* FixedTable::field(const QString& fieldName)
{
    for (auto& f : m_fields)
        if (f.fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const FixedTableField* FixedTable::field(const QString& fieldName) const
{
    return const_cast<FixedTable*>(this)->field(fieldName);
}

QString FixedTable::getText(const QString& fieldName) const
{
    const FixedTableField* f = field(fieldName);
    return f ? f->getText() : QString();
}

void FixedTable::append()
{
    checkBrowseForAppend();
    for (FixedTableField& f : m_fields) f.clear();
    m_state = FixedTableState::Insert;
}

void FixedTable::edit()
{
    checkWritable();
    if (m_state != FixedTableState::Browse) throw Error(kNotBrowsingError);
    // With no current record there is nothing to edit; the state stays Browse and a later post()
    // stores nothing.
    if (m_recNo < 0) return;
    m_state = FixedTableState::Edit;
}

void FixedTable::post()
{
    checkWritable();
    if (m_state == FixedTableState::Insert) {
        m_records.append(buildRecordText());
        m_state = FixedTableState::Browse;
        setRecNo(int(m_records.size()) - 1);
    } else if (m_state == FixedTableState::Edit) {
        m_records[m_recNo] = buildRecordText();
        m_state = FixedTableState::Browse;
        // Reloads the fields so they show what was stored, including any padding or truncation.
        loadFields();
    }
}

void FixedTable::cancel()
{
    if (m_state != FixedTableState::Edit && m_state != FixedTableState::Insert) return;
    m_state = FixedTableState::Browse;
    loadFields();
}

void FixedTable::setRecNo(int recNo)
{
    if (m_records.isEmpty()) {
        m_recNo = -1;
        m_bof = m_eof = true;
    } else {
        m_recNo = qBound(0, recNo, int(m_records.size()) - 1);
        // Both flags are dropped even on the first or last record; first() and last() therefore
        // set theirs after this call.
        m_bof = m_eof = false;
    }
    loadFields();
}

void FixedTable::first()
{
    setRecNo(0);
    m_bof = true;
    m_eof = m_records.isEmpty();
}

void FixedTable::last()
{
    setRecNo(int(m_records.size()) - 1);
    m_eof = true;
    m_bof = m_records.isEmpty();
}

void FixedTable::next()
{
    // The end flag is raised only by trying to move past the last record, which stays current. A
    // loop of first(), test atEnd(), next() thus visits the last record too.
    if (m_recNo + 1 >= m_records.size()) {
        m_eof = true;
        return;
    }
    setRecNo(m_recNo + 1);
}

void FixedTable::prior()
{
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    setRecNo(m_recNo - 1);
}

QString FixedTable::recordText(int index) const
{
    if (index < 0 || index >= m_records.size()) return {};
    return m_records[index];
}

} // namespace quillon
