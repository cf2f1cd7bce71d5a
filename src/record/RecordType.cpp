/*
 * Keeps the records of one field layout and shows one of them at a time through a single set of
 * fields. loaded() builds the layout from the definition text; lines then arrive through
 * fetchData() or addGarbageData(), or are taken over from another record type in two steps. The
 * bytes live in m_store, m_view points at the shown record, and the fields read through m_view, so
 * both storing and navigating change what the fields return. The layout must be loaded before
 * lines are stored, since its widths decide where a fixed-width record is cut.
 */
#include "record/RecordType.h"

#include "platform/AnsiCodec.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/MessageFormat.h"
#include "platform/SysText.h"
#include "record/EngineSettings.h"
#include "record/RecordLayout.h"
#include "record/StructuredFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillon {

RecordType::RecordType(QString name) : m_name(std::move(name)), m_store(std::make_unique<RecordStore>()) {}

RecordType::~RecordType()
{
    if (m_structFile) m_structFile->detach(this);
    // The loop walks a copy, so a removeCollectorOf() call made meanwhile cannot invalidate its
    // iterators.
    const auto files = m_collectorOf;
    for (StructuredFile* f : files) f->forgetCollector(this);
}

void RecordType::setFieldDefineText(const QString& text)
{
    // CR LF, a lone CR and a lone LF each end a line, and empty lines are kept because they matter
    // to the grammar: "a", CR LF, LF, "b" gives "a", "" and "b". Nothing is parsed until loaded().
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.append(text.mid(start));
    m_defineText = lines;
}

void RecordType::setStructFile(StructuredFile* file)
{
    if (file == m_structFile) return;
    if (m_structFile) m_structFile->detach(this);
    m_structFile = file;
    if (file) file->attach(this);
}

void RecordType::addCollectorOf(StructuredFile* file)
{
    m_collectorOf.push_back(file);
}

void RecordType::removeCollectorOf(StructuredFile* file)
{
    const auto it = std::find(m_collectorOf.begin(), m_collectorOf.end(), file);
    if (it != m_collectorOf.end()) m_collectorOf.erase(it);
}

// ---- Layout loading -------------------------------------------------------------------

void RecordType::clearLayout()
{
    // m_fieldPtrs and m_keyFields point into m_fields, so they have to be emptied together with
    // it.
    m_view.clearLayout();
    m_fields.clear();
    m_fieldPtrs.clear();
    m_defs.clear();
    m_keyFields.clear();
    m_keyLabels.clear();
    m_recordLength = 0;
    m_active = false;
}

// The definition, the width in the view, the field and its pointer are all added at the same
// index. Lookups by index and fieldNameAndData() depend on the lists staying in step.
void RecordType::appendField(const FieldDefinition& def)
{
    m_defs.append(def);
    m_view.appendField(def.length);
    m_fields.push_back(std::make_unique<Field>(def, this));
    Field& f = *m_fields.back();
    f.bind(&m_view, int(m_fields.size()) - 1);
    m_fieldPtrs.append(&f);
}

void RecordType::loaded()
{
    clear();
    clearLayout();
    m_recordName.clear();
    if (m_defineText.isEmpty()) return;

    // A rejected text throws here, before anything of the layout changes.
    const RecordLayout layout = RecordLayout::parse(m_defineText);
    m_recordName = layout.recordName();
    for (const FieldDefinition& def : layout.fields()) appendField(def);
    m_recordLength = layout.recordLength();

    if (m_loadDataFromDFS && !layout.dataRows().isEmpty()) {
        // Rows of a definition text decide the delimited test among themselves.
        m_delimitedTest.markPending();
        // Without this, storeRecord() would empty the store before each row and only the last
        // would remain. The flag stays set after loading.
        m_maintainData = true;
        for (const RecordLayout::DataRow& row : layout.dataRows()) {
            try {
                const QByteArray bytes = textMode() == EngineTextMode::Ansi ? toAnsi(row.text) : row.text.toUtf8();
                storeRecord(row.lineNo, bytes, m_delimitedTest);
            } catch (const Error&) {
                throw Error(formatMessage(u"載入資料\"%s\"時發生錯誤", {row.text}));
            }
        }
    }
    // The line number field comes after the data rows are stored and after m_recordLength is set,
    // so its width of 7 does not count when a line is cut to the record length. Its index is the
    // field count before it is appended.
    if (m_addReferenceLineNo) {
        m_view.setLineNoIndex(int(m_fields.size()));
        appendField(RecordLayout::lineNoField());
    }
    m_active = true;
    // Records stored before FromLineNo existed get it from their kept line numbers.
    if (m_recNo >= 1 && m_recNo <= count()) fetchDataToFields();
    // Runs last, so that a key may also name FromLineNo.
    parseUnique();
}

void RecordType::parseUnique()
{
    m_keyFields.clear();
    m_keyLabels.clear();
    // "A; B;C" gives the keys A, B and C, and "A;B;" gives A and B, because an empty last part
    // ends the list. An empty text therefore means no keys. An empty part in the middle is looked
    // up like a name.
    const QStringList parts = m_unique.split(u';');
    QStringList labels;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // The part after the last ";" is taken as written, blanks included.
        const QString name = last ? parts[i] : sysTrim(parts[i]);
        if (last && name.isEmpty()) break;
        Field& f = field(name);
        m_keyFields.append(&f);
        labels.append(f.dataRemark());
    }
    m_keyLabels = labels.join(u',');
}

// ---- Lookups --------------------------------------------------------------------------

int RecordType::count() const
{
    return m_store->count();
}

Field* RecordType::findField(QStringView name) const
{
    // An exact match anywhere in the layout wins over one that differs in case. Defined names are
    // stored in upper case, so "amount" finds AMOUNT in the second pass.
    for (Field* f : m_fieldPtrs) {
        if (f->fieldName() == name) return f;
    }
    for (Field* f : m_fieldPtrs) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return nullptr;
}

Field& RecordType::field(QStringView name) const
{
    if (Field* f = findField(name)) return *f;
    throw Error(formatMessage(u"找不到欄位名稱:%s", {name.toString()}));
}

Field& RecordType::fieldByIndex(int index) const
{
    if (index < 0 || index >= fieldCount()) throw Error(formatMessage(u"欄位索引值%d不符合", {QString::number(index)}));
    return *m_fieldPtrs[index];
}

const FieldDefinition& RecordType::getFieldDefine(int index) const
{
    if (index < 0 || index >= m_defs.size())
        throw Error(formatMessage(u"輸入索引值: %d 不在資料長度內", {QString::number(index)}));
    return m_defs[index];
}

QString RecordType::getFieldNameByIndex(int index) const
{
    return getFieldDefine(index).name;
}

QByteArray RecordType::currentRecordBytes() const
{
    if (m_recNo < 1 || m_recNo > count()) return {};
    return m_view.storedBytes(m_store->at(m_recNo - 1));
}

int RecordType::currentLineNo() const
{
    if (m_recNo < 1 || m_recNo > count()) return 0;
    return m_store->at(m_recNo - 1).lineNo;
}

// ---- Storing --------------------------------------------------------------------------

void RecordType::clear()
{
    // The view lets go of the shown record before the store frees the bytes it points into.
    m_view.showNothing();
    m_store->clear();
    m_mismatch.clear();
    m_seenKeys.clear();
}

void RecordType::fetchData(int LineNo, QByteArrayView Bytes, bool& Leaked)
{
    fetchData(LineNo, Bytes, Leaked, m_delimitedTest);
}

void RecordType::fetchData(int LineNo, QByteArrayView Bytes, bool& Leaked, DelimitedTest& test)
{
    // Without a handler, or when the handler does not set accept, the line is not stored. Leaked
    // keeps the caller's value then, and also when a duplicate key throws.
    bool accept = false;
    if (onRecordFetchBytes) onRecordFetchBytes(*this, LineNo, Bytes, accept);
    if (!accept) return;
    // storeRecord() swallows its own failures, so the count tells whether this line was added;
    // popping without that test could remove an earlier record.
    const int before = count();
    storeRecord(LineNo, Bytes, test);
    if (m_fetchUniqueError && m_keyFields.size() > 1) {
        const QString key = keyText();
        // A key of blanks only is neither compared nor remembered, so many records may have one.
        // Remembered keys last until clear().
        if (!sysTrimView(key).isEmpty()) {
            if (m_seenKeys.contains(key)) {
                if (count() > before) m_store->popLast();
                throw Error(formatMessage(u"第%d行資料:[%s]鍵值資料重覆", {QString::number(LineNo), m_keyLabels}));
            }
            m_seenKeys.insert(key);
        }
    }
    Leaked = false;
}

void RecordType::addGarbageData(int LineNo, QByteArrayView Bytes)
{
    storeRecord(LineNo, Bytes, m_delimitedTest);
}

void RecordType::storeRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test)
{
    // A record that cannot be stored is left out; the load goes on.
    try {
        QByteArray replaced;
        QByteArrayView line = bytes;
        if (onRecordBeforeAddRecord) {
            // The handler changes a copy of the line, which has to outlive the append() call below
            // because line then views it.
            replaced = bytes.toByteArray();
            onRecordBeforeAddRecord(*this, replaced);
            line = replaced;
        }
        // Unless records are maintained, the store holds one record at a time. The view is emptied
        // first, as in clear().
        if (!m_maintainData) {
            m_view.showNothing();
            m_store->clear();
        }
        if (textMode() == EngineTextMode::Ansi) {
            storeAnsi(lineNo, line);
            return;
        }
        const bool delimited = test.decide(line);
        QByteArray repaired;
        // ASCII before and after the span is valid on its own.
        const NonAsciiSpan wide = m_store->lentValidUtf8(line) ? NonAsciiSpan{} : findNonAscii(line);
        // Only the stretch from the first to the last non-ASCII byte is validated: with a
        // three-byte character after "AB", first is 2 and last is 4, so sliced(2, 3) is tested. An
        // empty span has last before first and skips the test, as do lines already known to be
        // valid.
        if (wide.last >= wide.first && !isValidUtf8(line.sliced(wide.first, wide.last - wide.first + 1))) {
            // Decoding replaces the broken sequences; the stored record is valid UTF-8.
            repaired = textOfUtf8(line).toUtf8();
            line = repaired;
        }
        if (delimited) {
            // The line is kept as it is; its values are split and padded when read, and
            // storedBytes() gives the padded form the record stands for.
            m_store->append(line, lineNo,
                            RecordStore::kDelimitedLine | (m_view.lineNoIndex() >= 0 ? RecordStore::kWithLineNo : 0u));
            m_view.show(m_store->at(count() - 1), true);
            m_recNo = 1;
        } else {
            storeFixedWidth(lineNo, line);
        }
    } catch (const Error&) {}
}

RecordStore::Reservation RecordType::takeRecordsOf(RecordType& part, int lineNoOffset, int beforeLineNo)
{
    // The reservation points to the store of part, so part must stay alive and keep its records
    // until fillTakenRecords() has run. Neither step touches the view or m_recNo; showLastRecord()
    // does that afterwards.
    return m_store->reserve(*part.m_store, lineNoOffset, beforeLineNo);
}

void RecordType::fillTakenRecords(const RecordStore::Reservation& taken)
{
    m_store->fill(taken);
}

void RecordType::showLastRecord()
{
    if (count() == 0) return;
    const RecordStore::Record last = m_store->at(count() - 1);
    // Leaves the view and m_recNo as storeRecord() would have left them for this record.
    if (last.flags & RecordStore::kDelimitedLine) {
        m_view.show(last, true);
        m_recNo = 1;
    } else {
        m_recNo = count();
        try {
            fetchDataToFields();
        } catch (const Error&) {}
    }
}

void RecordType::storeFixedWidth(int lineNo, QByteArrayView utf8)
{
    // The cut is measured in the units advanceUnits() counts, while storeAnsi() counts bytes.
    const qsizetype cut = advanceUnits(utf8, 0, m_recordLength);
    m_store->append(utf8.first(cut), lineNo);
    m_recNo = count();
    // The record stays stored when its fields cannot be read; only its checks are skipped.
    try {
        fetchDataToFields();
        if (m_checkFieldValue) checkStoredValues(lineNo);
    } catch (const Error&) {}
}

void RecordType::storeAnsi(int lineNo, QByteArrayView bytes)
{
    // With a record length of 10, a line of 12 bytes is cut to 10 and one of 7 is stored whole,
    // without padding. The clamp keeps first() within the line.
    m_store->append(bytes.first(std::clamp<qsizetype>(m_recordLength, 0, bytes.size())), lineNo);
    m_recNo = count();
    // The record stays stored when its fields cannot be read; only its checks are skipped.
    try {
        fetchDataToFields();
        if (m_checkFieldValue) checkStoredValues(lineNo);
    } catch (const Error&) {}
}

void RecordType::checkStoredValues(int lineNo)
{
    // The fields must already show the record being checked; lineNo only goes into the message.
    // Each field that fails adds one message.
    for (Field* f : std::as_const(m_fieldPtrs)) {
        if (!f->valueMatchDataType())
            m_mismatch.append(QString::number(lineNo) + QStringLiteral("行") + f->dataRemark()
                              + QStringLiteral("之欄位資料不符合所定義之型態:") + f->asString());
    }
}

// ---- What the fields show -------------------------------------------------------------

void RecordType::fetchDataToFields()
{
    // When the position is outside the stored records, the fields keep showing what they did.
    if (m_recNo < 1 || m_recNo > count()) return;
    m_view.show(m_store->at(m_recNo - 1), false);
}

// ---- Navigation -----------------------------------------------------------------------

void RecordType::loadAt(int recNo)
{
    // recNo must be within 1 to count(), because the store is read below without a check. The
    // handler runs once the fields show the new record.
    m_recNo = recNo;
    fetchDataToFields();
    if (onRecordScrollBytes) onRecordScrollBytes(*this, m_view.storedBytes(m_store->at(recNo - 1)));
}

void RecordType::first()
{
    if (!m_active) throw Error(formatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    // With records present m_eof is cleared, so a loop of next() until m_eof visits a single
    // record too.
    if (count() > 0) {
        loadAt(1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = true;
}

void RecordType::next()
{
    if (!m_active) return;
    if (count() == 0) {
        m_eof = m_bof = true;
        return;
    }
    // The end is reached only by a step past the last record, which stays shown. With 3 records,
    // two calls after first() show records 2 and 3, and the third sets m_eof. A negative position
    // counts as 0, so the step leads to record 1.
    if (m_recNo >= count()) m_eof = true;
    else loadAt(std::max(m_recNo, 0) + 1);
    m_bof = count() == 1;
}

void RecordType::prior()
{
    if (!m_active) return;
    if (count() == 0) {
        m_bof = true;
        return;
    }
    // A position past the end is pulled back first: at 9 with 4 records left, min(9, 5) - 1 loads
    // record 4.
    if (m_recNo <= 1) m_bof = true;
    else loadAt(std::min(m_recNo, count() + 1) - 1);
    m_eof = count() == 1;
}

void RecordType::last()
{
    if (!m_active) throw Error(formatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    if (count() > 0) {
        loadAt(count());
        // Unlike next(), this sets m_eof on arrival. m_bof is cleared even for a single record, so
        // a backward loop until m_bof still visits it.
        m_eof = true;
        m_bof = false;
    } else {
        m_eof = m_bof = true;
    }
}

// ---- Checks and listings --------------------------------------------------------------

QString RecordType::keyText() const
{
    QString key;
    for (const Field* f : m_keyFields) key += f->asString();
    return key;
}

QString RecordType::lineNoText() const
{
    const int lineNoIndex = m_view.lineNoIndex();
    if (lineNoIndex >= 0) return m_fields[size_t(lineNoIndex)]->beautifyStr();
    return QString::number(currentLineNo());
}

bool RecordType::checkUnique()
{
    m_duplicateLines.clear();
    if (m_keyFields.size() < 2) return true;
    bool unique = true;
    QSet<QString> seen;
    first();
    while (!m_eof) {
        const QString key = keyText();
        if (seen.contains(key)) {
            unique = false;
            m_duplicateLines.append(lineNoText());
        } else {
            seen.insert(key);
        }
        next();
    }
    return unique;
}

bool RecordType::checkAllRecordUnique(QStringList& seenKeys, QStringList& duplicates)
{
    // Tests only the record now shown. The caller owns both lists and passes the same ones for
    // every record to be compared; with fewer than two key fields nothing is tested or added.
    if (m_keyFields.size() < 2) return true;
    const QString key = keyText();
    if (sysTrimView(key).isEmpty()) return true;
    if (seenKeys.contains(key)) {
        duplicates.append(lineNoText());
        return false;
    }
    seenKeys.append(key);
    return true;
}

bool RecordType::existErrorDataType()
{
    // Messages gathered while storing are dropped, so the walk does not report them twice. first()
    // throws when no layout is loaded, and the cursor ends on the last record.
    m_mismatch.clear();
    first();
    while (!m_eof) {
        checkStoredValues(currentLineNo());
        next();
    }
    return !m_mismatch.isEmpty();
}

QString RecordType::listAllField() const
{
    QString out;
    // A field line "Amt, number, 8,Total" is listed as AMT:NUMBER:8:Total, and each entry ends
    // with a lone CR.
    for (const FieldDefinition& d : m_defs)
        out += d.name + u':' + d.typeWord + u':' + QString::number(d.length) + u':' + d.remark + u'\r';
    return out;
}

QString RecordType::fieldNameAndData() const
{
    QString out = QStringLiteral("Record No:") + QString::number(m_recNo) + u'\r';
    for (int i = 0; i < m_defs.size(); ++i) out += m_defs[i].name + u':' + m_fieldPtrs[i]->asString() + u'\r';
    return out;
}

} // namespace quillon
