/*
 * Keeps a table as a list of fixed-width texts, one for each record, with a cursor and a set of
 * field values that mirror the current record. Open copies the definitions into fields and must
 * come before loading or editing. Moving the cursor goes through SetRecNo, which cuts the current
 * text into the fields; storing goes the other way, through BuildRecordText. Append and Edit only
 * change the state and the fields, and the records change when Post is called.
 */
#include "reports/MemoryParsing.h"

#include "platform/Error.h"
#include "platform/SysText.h"
#include "reports/CsvNewParser.h"

#include <QCoreApplication>

namespace quillon {

namespace {

const QString kReadOnlyError = QStringLiteral("RecordStream錯誤: ReadOnly屬性被設定, 不允許刪除、修改或新增.");
const QString kNotBrowsingError = QStringLiteral("RecordStream錯誤: State不是在dsBrowse中.");

// Records are posted in batches of this many, so the store grows in few steps.
constexpr int kPostBatch = 40000;

void LetMessagesRun()
{
    // Without an application object, as in a plain console run, there is no event loop to serve.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace

void TMemoryParsing::Open()
{
    if (Active()) return;
    // The start positions must be current before the fields copy their definitions, because
    // FieldRun later cuts the records by those copies.
    m_defs.Update();
    m_fields.clear();
    for (int i = 0; i < m_defs.Count(); ++i) m_fields.append(TParsingField(m_defs.Items(i)));
    m_records.clear();
    m_state = dsBrowse;
    First();
}

void TMemoryParsing::Close()
{
    if (!Active()) return;
    if (!ReadOnly) m_records.squeeze();
    m_records = QStringList();
    m_fields.clear();
    m_state = dsInactive;
    m_recNo = -1;
    m_bof = m_eof = true;
}

void TMemoryParsing::CheckWritable() const
{
    if (ReadOnly) throw Error(kReadOnlyError);
}

// Append and the loader overwrite the field values, so they are refused while an edit or insert is
// pending.
void TMemoryParsing::CheckBrowseForAppend() const
{
    CheckWritable();
    if (m_state != dsBrowse) throw Error(kNotBrowsingError);
}

QString TMemoryParsing::BuildRecordText() const
{
    QString text;
    text.reserve(RecordSize());
    for (const TParsingField& f : m_fields) text += f.Def().Pad(f.Value());
    // Definitions changed after Open may disagree with the fields; the record keeps its size.
    return text.leftJustified(RecordSize(), QLatin1Char(' '), true);
}

// Cuts by the field's own copy of the definition, the same copy that BuildRecordText pads with, so
// reading and writing agree on the width.
QString TMemoryParsing::FieldRun(int record, int field) const
{
    const TParsingFieldDef& def = m_fields[field].Def();
    return m_records[record].mid(qsizetype(def.StartPos()), qsizetype(def.Size));
}

void TMemoryParsing::LoadFields()
{
    // With no current record the fields are cleared, so values of an earlier record do not linger.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_recNo >= 0 && m_recNo < m_records.size())
            m_fields[i].SetValue(FieldRun(m_recNo, i));
        else
            m_fields[i].Clear();
    }
}

void TMemoryParsing::LoadFromNewCSV(const QString& fileName, bool verifyHeader,
                                    std::optional<QStringConverter::Encoding> encoding,
                                    bool removeAllDoubleQuote, QChar aSepChar)
{
    CheckBrowseForAppend();
    TCSVNewParser parser;
    parser.loadFromFile(fileName, encoding, aSepChar);
    if (removeAllDoubleQuote) parser.removeAllDoubleQuote();

    // The cursor position is kept across the reload and restored at the end, limited to the new
    // number of records.
    const int remembered = m_recNo;
    m_records.clear();
    m_records.reserve(qMin(parser.RowCount(), kPostBatch));
    // The header is the first row that is not blank, wherever it stands. It is checked against the
    // display labels and never stored.
    bool headerPending = verifyHeader;
    for (int r = 0; r < parser.RowCount(); ++r) {
        LetMessagesRun();
        bool interrupt = false;
        if (onOneRecordProcessed) onOneRecordProcessed(*this, r, interrupt);
        // An interrupt ends the loading but keeps the records stored so far.
        if (interrupt) break;

        const QStringList& row = *parser.getRow(r);
        // Skips rows with no cell or with one blank cell. A row of several blank cells still
        // becomes a record.
        if (row.isEmpty() || (row.size() == 1 && SysTrimView(row.first()).isEmpty())) continue;
        if (headerPending) {
            headerPending = false;
            if (row.size() != m_fields.size())
                throw Error(QStringLiteral("檔案") + fileName + QStringLiteral("第") + QString::number(r + 1)
                            + QStringLiteral("列的欄位數量不正確."));
            for (int c = 0; c < row.size(); ++c) {
                const QString label = m_fields[c].Def().DisplayLabel;
                if (SysTrim(row[c]) != SysTrim(label))
                    throw Error(QStringLiteral("第") + QString::number(c) + QStringLiteral("欄的欄位名稱不符，應該必須為[")
                                + label + QStringLiteral("]."));
            }
            continue;
        }
        for (TParsingField& f : m_fields) f.Clear();
        // Short rows leave the remaining fields empty, and surplus cells are ignored; only the
        // header must have exactly as many cells as there are fields.
        const qsizetype n = qMin(row.size(), m_fields.size());
        for (qsizetype c = 0; c < n; ++c) m_fields[c].SetValue(row[c]);
        // Room is added in whole batches: 100000 rows ask for space for 40000 records first, then
        // 80000, then 120000, instead of growing at many small steps.
        if (m_records.size() == m_records.capacity()) m_records.reserve(m_records.size() + kPostBatch);
        m_records.append(BuildRecordText());
    }

    if (m_records.isEmpty())
        SetRecNo(-1);
    else
        SetRecNo(qBound(0, remembered, int(m_records.size()) - 1));
}

bool TMemoryParsing::Locate(const QStringList& keyFields, const QStringList& values, bool /*gotoRecord*/)
{
    if (keyFields.size() != values.size() || m_records.isEmpty()) return false;
    QList<int> keys;
    for (const QString& name : keyFields) {
        const int i = m_defs.IndexOf(name);
        // A definition added after Open has an index but no field yet, so it cannot be searched.
        if (i < 0 || i >= m_fields.size()) return false;
        keys.append(i);
    }
    auto matches = [&](int record) {
        // Compares the stored run, not the filtered text: a field holding "0012" with fill
        // character 0 is not found by "12".
        for (int k = 0; k < keys.size(); ++k)
            if (SysTrim(FieldRun(record, keys[k])) != SysTrim(values[k])) return false;
        return true;
    };
    int found = -1;
    // Searches from the end and stops at the first mismatch after a hit, so the result is the
    // first record of the last unbroken run of matches. With matches at 2, 3, 6 and 7 it returns
    // 6.
    for (int r = int(m_records.size()) - 1; r >= 0; --r) {
        if (matches(r)) {
            found = r;
        } else if (found >= 0) {
            break;
        }
    }
    // A search without a hit moves the cursor to the first record, whereas the early returns above
    // leave it where it was.
    if (found < 0) {
        SetRecNo(0);
        return false;
    }
    SetRecNo(found);
    return true;
}

TParsingField* TMemoryParsing::FieldByName(const QString& fieldName)
{
    for (auto& f : m_fields)
        if (f.FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const TParsingField* TMemoryParsing::FieldByName(const QString& fieldName) const
{
    return const_cast<TMemoryParsing*>(this)->FieldByName(fieldName);
}

QString TMemoryParsing::GetText(const QString& fieldName) const
{
    const TParsingField* f = FieldByName(fieldName);
    return f ? f->GetText() : QString();
}

void TMemoryParsing::Append()
{
    CheckBrowseForAppend();
    for (TParsingField& f : m_fields) f.Clear();
    m_state = dsInsert;
}

void TMemoryParsing::Edit()
{
    CheckWritable();
    if (m_state != dsBrowse) throw Error(kNotBrowsingError);
    // With no current record there is nothing to edit, and the state stays dsBrowse.
    if (m_recNo < 0) return;
    m_state = dsEdit;
}

void TMemoryParsing::Post()
{
    // Stores the fields as a new last record or over the current one, and then reloads them so
    // they show the padded text. In dsBrowse nothing is stored.
    CheckWritable();
    if (m_state == dsInsert) {
        m_records.append(BuildRecordText());
        m_state = dsBrowse;
        SetRecNo(int(m_records.size()) - 1);
    } else if (m_state == dsEdit) {
        m_records[m_recNo] = BuildRecordText();
        m_state = dsBrowse;
        LoadFields();
    }
}

void TMemoryParsing::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert) return;
    m_state = dsBrowse;
    // Reading the current record again discards what was typed into the fields.
    LoadFields();
}

void TMemoryParsing::SetRecNo(int recNo)
{
    if (m_records.isEmpty()) {
        m_recNo = -1;
        m_bof = m_eof = true;
    } else {
        // Out-of-range numbers are limited to the nearest record rather than refused.
        m_recNo = qBound(0, recNo, int(m_records.size()) - 1);
        m_bof = m_eof = false;
    }
    LoadFields();
}

void TMemoryParsing::First()
{
    SetRecNo(0);
    // The flags are set after SetRecNo because it clears both of them when there are records.
    m_bof = true;
    m_eof = m_records.isEmpty();
}

void TMemoryParsing::Last()
{
    SetRecNo(int(m_records.size()) - 1);
    m_eof = true;
    m_bof = m_records.isEmpty();
}

void TMemoryParsing::Next()
{
    // At the last record only the end flag changes and the cursor stays, so a loop that runs until
    // Eof sees each record once.
    if (m_recNo + 1 >= m_records.size()) {
        m_eof = true;
        return;
    }
    SetRecNo(m_recNo + 1);
}

void TMemoryParsing::Prior()
{
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    SetRecNo(m_recNo - 1);
}

QString TMemoryParsing::RecordText(int index) const
{
    if (index < 0 || index >= m_records.size()) return {};
    return m_records[index];
}

} // namespace quillon
