/*
 * Turns a field-definition text into a list of fields, stores lines as records and lets the fields
 * show one record at a time. Loaded() has to build the layout first, because storing, key checks
 * and cursor moves depend on its fields and widths. An offered line goes from FetchData through
 * StoreRecord to one of three forms: a delimited line kept raw, UTF-8 cut by characters, or ANSI
 * cut by bytes. Storing and navigation end in Show, which parses nothing but raises m_fieldsStamp;
 * the values are found later by FillField, which calls Prepare once per shown record. The shown
 * record points into m_store, so ShowNothing must run before the store is emptied.
 */
#include "record/StructRecord.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/SysText.h"
#include "record/EngineSettings.h"
#include "record/EngineText.h"
#include "record/StructFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillon {

using engine::FormatMessage;

namespace {
constexpr int kLineNoWidth = 7;

// The line number as decimal text padded on the right with blanks to 7 characters.
qsizetype WriteLineNo(char* out, int lineNo)
{
    // A 32-bit number has at most 10 digits, 11 characters with the sign, so 16 is enough here and
    // in the callers' buffers.
    char digits[16];
    qsizetype n = 0;
    // The magnitude is taken in unsigned arithmetic because negating the smallest int would
    // overflow.
    unsigned v = lineNo < 0 ? 0u - unsigned(lineNo) : unsigned(lineNo);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    qsizetype p = 0;
    if (lineNo < 0) out[p++] = '-';
    while (n) out[p++] = digits[--n];
    while (p < kLineNoWidth) out[p++] = ' ';
    return p;
}
} // namespace

TStructRecord::TStructRecord(QString name) : m_name(std::move(name)), m_store(std::make_unique<RecordStore>()) {}

TStructRecord::~TStructRecord()
{
    if (m_structFile) m_structFile->Detach(this);
    // Iterates over a copy, so the loop stays valid if ForgetCollector leads back to
    // RemoveCollectorOf, which erases from the member list.
    const auto files = m_collectorOf;
    for (TStructFile* f : files) f->ForgetCollector(this);
}

// An empty line between two breaks is kept, and matters because Loaded() stops at it. A final
// break adds no extra line: "A CR LF B CR LF" gives two lines, not three.
void TStructRecord::SetFieldDefineText(const QString& text)
{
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

// The old file is detached while m_structFile still names it, and the new pointer is in place
// before Attach runs. Setting the same file again does nothing, so it is not attached twice.
void TStructRecord::SetStructFile(TStructFile* file)
{
    if (file == m_structFile) return;
    if (m_structFile) m_structFile->Detach(this);
    m_structFile = file;
    if (file) file->Attach(this);
}

void TStructRecord::AddCollectorOf(TStructFile* file) { m_collectorOf.push_back(file); }

// Removes one entry per call. AddCollectorOf does not look for duplicates, so a file added twice
// needs two removals.
void TStructRecord::RemoveCollectorOf(TStructFile* file)
{
    const auto it = std::find(m_collectorOf.begin(), m_collectorOf.end(), file);
    if (it != m_collectorOf.end()) m_collectorOf.erase(it);
}

// ---- Layout loading -------------------------------------------------------------------

void TStructRecord::ClearLayout()
{
    // The key list and m_fieldPtrs hold plain pointers to objects owned by m_fields, so they have
    // to be emptied together with it. Stored records are left to Clear().
    ShowNothing();
    m_fields.clear();
    m_widths.clear();
    m_fieldPtrs.clear();
    m_defs.clear();
    m_keyFields.clear();
    m_keyLabels.clear();
    m_lineNoIndex = -1;
    m_recordLength = 0;
    m_totalWidth = 0;
    m_active = false;
}

void TStructRecord::AppendField(const TRecordDef& def)
{
    m_totalWidth += def.DefLength;
    m_defs.append(def);
    m_widths.push_back(def.DefLength);
    // Fields are held by pointer so that their addresses survive growth of the vector; m_fieldPtrs
    // and m_keyFields rely on that. The definition, width and field lists grow in step and share
    // one index.
    m_fields.push_back(std::make_unique<TXField>(def, this));
    TXField& f = *m_fields.back();
    f.m_index = int(m_fields.size()) - 1;
    f.m_ownerStamp = &m_fieldsStamp;
    f.m_stamp = m_fieldsStamp; // starts empty
    m_fieldPtrs.append(&f);
}

// Splits at the first three commas; the remark is everything after the third, further commas and
// blanks included. "acct, char ,10,No, main" gives ACCT, CHAR, 10 and "No, main". Nothing is
// appended until the whole line has passed, so a rejected line adds no field.
void TStructRecord::ParseDefinitionLine(const QString& line)
{
    const qsizetype c1 = line.indexOf(u',');
    if (c1 < 0)
        throw Error(FormatMessage(u"找不到欄位名稱定義%s第1個逗點", {QStringLiteral("Field Name")}));
    const qsizetype c2 = line.indexOf(u',', c1 + 1);
    if (c2 < 0)
        throw Error(FormatMessage(u"找不到欄位型態定義%s第2個逗點", {QStringLiteral("Field Data Type")}));
    const qsizetype c3 = line.indexOf(u',', c2 + 1);
    if (c3 < 0)
        throw Error(FormatMessage(u"找不到欄位長度%s第3個逗點", {QStringLiteral("Field Data Length")}));

    TRecordDef def;
    def.DefName = engine::AsciiUpper(SysTrimView(QStringView(line).left(c1)));
    def.DefType = engine::AsciiUpper(SysTrimView(QStringView(line).mid(c1 + 1, c2 - c1 - 1)));
    const engine::IntegerText len = engine::ReadInteger(SysTrimView(QStringView(line).mid(c2 + 1, c3 - c2 - 1)));
    // Text that is not a whole number, or does not fit 32 bits, becomes length 0 and is rejected
    // by the check below; the message then shows 0, not the original text.
    const bool fits = len.whole && len.value >= std::numeric_limits<qint32>::min()
                      && len.value <= std::numeric_limits<qint32>::max();
    def.DefLength = fits ? qint32(len.value) : 0;
    if (def.DefLength <= 0)
        throw Error(FormatMessage(u"欄位長度%d必需為大於0之整數", {QString::number(def.DefLength)}));
    def.DefRemark = line.mid(c3 + 1);
    AppendField(def);
    m_recordLength += def.DefLength;
}

// Rebuilds everything from the definition text: old records and fields go first, then definition
// lines add fields until a "*" line, after which lines are data rows. Data rows are stored before
// FromLineNo is appended, so the layout they meet has the defined fields alone.
void TStructRecord::Loaded()
{
    Clear();
    ClearLayout();
    m_recordName.clear();
    if (m_defineText.isEmpty()) return;

    bool dataPart = false;
    bool firstRow = true;
    int lineNo = 0;
    for (const QString& line : std::as_const(m_defineText)) {
        ++lineNo;
        // An empty line ends the text, in the data part too. A line of blanks does not: it is
        // skipped among the definitions and stored as a row among the data.
        if (line.isEmpty()) break;
        if (dataPart) {
            if (!m_loadDataFromDFS) continue;
            if (firstRow) {
                // Rows of a definition text decide the delimited test among themselves.
                m_delimitedTest.MarkPending();
                firstRow = false;
            }
            // Without this StoreRecord would empty the store before each row and only the last row
            // would remain. The setting stays on after loading.
            m_maintainData = true;
            try {
                const QByteArray bytes = TextMode() == tmANSI ? ToAnsi(line) : line.toUtf8();
                StoreRecord(lineNo, bytes, m_delimitedTest);
            } catch (const std::exception&) {
                // StoreRecord swallows its own failures, so what arrives here comes from
                // converting the text to bytes.
                throw Error(FormatMessage(u"載入資料\"%s\"時發生錯誤", {line}));
            }
            continue;
        }
        // "#" and "*" count only in the first column, while "[" may follow blanks, since it is
        // tested on the trimmed text.
        const QChar first = line[0];
        if (first == u'#') continue;
        if (first == u'*') {
            dataPart = true;
            continue;
        }
        const QStringView trimmed = SysTrimView(line);
        if (trimmed.isEmpty()) continue;
        if (trimmed[0] == u'[') {
            // The last character is dropped without being looked at, so "[HEAD]" gives "HEAD"; a
            // lone "[" gives an empty name.
            m_recordName = trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2).toString() : QString();
            continue;
        }
        try {
            ParseDefinitionLine(line);
        } catch (...) {
            Clear();
            ClearLayout();
            throw;
        }
    }
    if (m_addReferenceLineNo) {
        // Taken before the append, so it is the index of the new last field. Value fields
        // therefore keep the indexes 0 to n-1, which FillField uses directly as positions in a
        // delimited line. The width is not added to m_recordLength, because the number is not part
        // of the source line.
        m_lineNoIndex = int(m_fields.size());
        AppendField({QStringLiteral("FromLineNo"), QStringLiteral("NUMBER"), kLineNoWidth,
                     QStringLiteral("原始行數")});
    }
    m_active = true;
    // Records stored before FromLineNo existed get it from their kept line numbers.
    if (m_recNo >= 1 && m_recNo <= Count()) FetchDataToFields();
    // Runs last because key names are looked up among the finished fields, FromLineNo included.
    ParseUnique();
}

void TStructRecord::ParseUnique()
{
    m_keyFields.clear();
    m_keyLabels.clear();
    const QStringList parts = m_unique.split(u';');
    QStringList labels;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // The part after the last ";" is taken as written, blanks included.
        const QString name = last ? parts[i] : SysTrim(parts[i]);
        // An empty last part means the text ended in ";" or was empty: "A;B;" gives two keys and
        // "" gives none. An empty part elsewhere is looked up like a name.
        if (last && name.isEmpty()) break;
        TXField& f = FieldByName(name);
        m_keyFields.append(&f);
        labels.append(f.DataRemark());
    }
    m_keyLabels = labels.join(u',');
}

// ---- Lookups --------------------------------------------------------------------------

int TStructRecord::Count() const { return m_store->count(); }

// The exact pass covers the whole list first, so an exact name is not hidden by an earlier field
// that differs only in case.
TXField* TStructRecord::FindField(QStringView name) const
{
    for (TXField* f : m_fieldPtrs) {
        if (f->FieldName() == name) return f;
    }
    for (TXField* f : m_fieldPtrs) {
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return nullptr;
}

TXField& TStructRecord::FieldByName(QStringView name) const
{
    if (TXField* f = FindField(name)) return *f;
    throw Error(FormatMessage(u"找不到欄位名稱:%s", {name.toString()}));
}

TXField& TStructRecord::FieldByIndex(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw Error(FormatMessage(u"欄位索引值%d不符合", {QString::number(index)}));
    return *m_fieldPtrs[index];
}

const TRecordDef& TStructRecord::GetFieldDefine(int index) const
{
    if (index < 0 || index >= m_defs.size())
        throw Error(FormatMessage(u"輸入索引值: %d 不在資料長度內", {QString::number(index)}));
    return m_defs[index];
}

QString TStructRecord::GetFieldNameByIndex(int index) const { return GetFieldDefine(index).DefName; }

QByteArray TStructRecord::CurrentRecordBytes() const
{
    if (m_recNo < 1 || m_recNo > Count()) return {};
    return StoredBytes(m_store->at(m_recNo - 1));
}

int TStructRecord::CurrentLineNo() const
{
    if (m_recNo < 1 || m_recNo > Count()) return 0;
    return m_store->at(m_recNo - 1).lineNo;
}

// ---- Storing --------------------------------------------------------------------------

void TStructRecord::Clear()
{
    // Must come before the store is emptied, since m_shown points at bytes held there. m_recNo
    // keeps its value, which is why readers of the cursor compare it with Count().
    ShowNothing();
    m_store->clear();
    m_mismatch.clear();
    m_seenKeys.clear();
}

void TStructRecord::FetchData(int LineNo, QByteArrayView Bytes, bool& Leaked)
{
    FetchData(LineNo, Bytes, Leaked, m_delimitedTest);
}

// Without a handler that accepts, the line is refused. Leaked is cleared at the very end, so a
// refused line or a repeated key leaves it as the caller set it.
void TStructRecord::FetchData(int LineNo, QByteArrayView Bytes, bool& Leaked, DelimitedTest& test)
{
    bool accept = false;
    if (OnRecordFetchBytes) OnRecordFetchBytes(*this, LineNo, Bytes, accept);
    if (!accept) return;
    const int before = Count();
    StoreRecord(LineNo, Bytes, test);
    // The check applies from two key fields upwards. KeyText can be used at once because storing
    // leaves the fields showing the new record, wherever the cursor is. Blank keys are not
    // remembered, so they may repeat.
    if (m_fetchUniqueError && m_keyFields.size() > 1) {
        const QString key = KeyText();
        if (!SysTrimView(key).isEmpty()) {
            if (m_seenKeys.contains(key)) {
                // StoreRecord can leave a record out without reporting it; the count comparison
                // keeps popLast from removing an earlier record in that case.
                if (Count() > before) m_store->popLast();
                throw Error(FormatMessage(u"第%d行資料:[%s]鍵值資料重覆", {QString::number(LineNo), m_keyLabels}));
            }
            m_seenKeys.insert(key);
        }
    }
    Leaked = false;
}

// Bypasses OnRecordFetchBytes and the key check; OnRecordBeforeAddRecord still runs inside
// StoreRecord.
void TStructRecord::AddGarbageData(int LineNo, QByteArrayView Bytes) { StoreRecord(LineNo, Bytes, m_delimitedTest); }

void TStructRecord::StoreRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test)
{
    // A record that cannot be stored is left out; the load goes on.
    try {
        // Declared outside the branch because line becomes a view of it and is used until the end
        // of the store.
        QByteArray replaced;
        QByteArrayView line = bytes;
        if (OnRecordBeforeAddRecord) {
            replaced = bytes.toByteArray();
            OnRecordBeforeAddRecord(*this, replaced);
            line = replaced;
        }
        if (!m_maintainData) {
            ShowNothing();
            m_store->clear();
        }
        // ANSI lines leave before the delimited test, so they neither decide it nor change it.
        if (TextMode() == tmANSI) {
            StoreAnsi(lineNo, line);
            return;
        }
        const bool delimited = test.Decide(line);
        QByteArray repaired;
        // ASCII before and after the span is valid on its own.
        const engine::NonAsciiSpan wide = engine::FindNonAscii(line);
        if (wide.last >= wide.first && !engine::IsValidUtf8(line.sliced(wide.first, wide.last - wide.first + 1))) {
            // Decoding replaces the broken sequences; the stored record is valid UTF-8.
            repaired = QString::fromUtf8(line).toUtf8();
            line = repaired;
        }
        if (delimited) {
            // The line is kept as it is; its values are split and padded when read, and
            // StoredBytes() gives the padded form the record stands for.
            m_store->append(line, lineNo,
                            RecordStore::kDelimitedLine | (m_lineNoIndex >= 0 ? RecordStore::kWithLineNo : 0u));
            // The fields show the line just stored while the cursor goes to record 1, unlike the
            // fixed-width stores, which move the cursor to the new record. After three delimited
            // lines the fields show the third, but CurrentLineNo() gives the first.
            Show(m_store->at(Count() - 1), true);
            m_recNo = 1;
        } else {
            StoreFixedWidth(lineNo, line);
        }
    } catch (const std::exception&) {
    }
}

void TStructRecord::StoreFixedWidth(int lineNo, QByteArrayView utf8)
{
    // The record length counts UTF-16 units, while the store takes bytes. With length 3, "帳號A1" is
    // cut after "帳號A", which is 7 bytes.
    const qsizetype cut = engine::AdvanceUnits(utf8, 0, m_recordLength);
    m_store->append(utf8.first(cut), lineNo);
    m_recNo = Count();
    // The record is already stored here, so a failure while checking its values does not take it
    // out again.
    try {
        FetchDataToFields();
        if (m_checkFieldValue) CheckStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

void TStructRecord::StoreAnsi(int lineNo, QByteArrayView bytes)
{
    // Here the record length counts bytes. The clamp keeps the cut inside the line: length 10 on a
    // 6-byte line stores all 6.
    m_store->append(bytes.first(std::clamp<qsizetype>(m_recordLength, 0, bytes.size())), lineNo);
    m_recNo = Count();
    try {
        FetchDataToFields();
        if (m_checkFieldValue) CheckStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

// Reads whatever record the fields show; lineNo serves only the message, so the caller must have
// shown the matching record first.
void TStructRecord::CheckStoredValues(int lineNo)
{
    for (TXField* f : std::as_const(m_fieldPtrs)) {
        if (!f->ValueMatchDataType())
            m_mismatch.append(QString::number(lineNo) + QStringLiteral("行") + f->DataRemark()
                              + QStringLiteral("之欄位資料不符合所定義之型態:") + f->AsString());
    }
}

// ---- What the fields show -------------------------------------------------------------

void TStructRecord::Show(const RecordStore::Record& record, bool split)
{
    m_shown = record;
    m_hasShown = true;
    m_shownSplit = split;
    m_prepared = false;
    // Raising the stamp makes every field's value outdated at once, without touching the fields;
    // FillField copies the stamp when it renews one.
    ++m_fieldsStamp;
}

void TStructRecord::ShowNothing()
{
    m_hasShown = false;
    m_prepared = false;
    ++m_fieldsStamp;
}

// Pads each value to its field's width and drops the bars. With widths 3 and 4, "ab|xyz" becomes
// "ab xyz ". A value longer than its field is kept whole, so "abcd|x" becomes "abcdx" and three
// blanks, which shifts the later field when the result is cut by width.
QByteArray TStructRecord::StoredBytes(const RecordStore::Record& record) const
{
    if (!(record.flags & RecordStore::kDelimitedLine)) return record.bytes().toByteArray();
    const QByteArrayView line = record.bytes();
    const qsizetype values = ValueFieldCount();
    // At least one element, so the array has storage even when the layout has no value fields.
    std::vector<qsizetype> bars(size_t(std::max<qsizetype>(values, 1)));
    const qsizetype found = engine::FindBars(line, bars.data(), values);
    QByteArray out;
    out.reserve(line.size() + m_totalWidth + 16);
    for (qsizetype v = 0; v < values; ++v) {
        qsizetype units = 0;
        // Up to the next "|"; after the last one the rest of the line; past it nothing.
        if (v <= found) {
            const qsizetype from = v == 0 ? 0 : bars[size_t(v - 1)] + 1;
            const qsizetype to = v < found ? bars[size_t(v)] : line.size();
            const QByteArrayView value = line.sliced(from, to - from);
            out += value;
            units = engine::IsAscii(value) ? value.size() : engine::Utf16Units(value);
        }
        const qint32 width = m_fields[size_t(v)]->DataLen();
        if (units < width) out.append(width - units, ' ');
    }
    // The flag was set when the line was stored, so data rows stored before FromLineNo existed get
    // no number here.
    if (record.flags & RecordStore::kWithLineNo) {
        char text[16];
        out.append(text, WriteLineNo(text, record.lineNo));
    }
    return out;
}

// Chooses how values are located. Bars gives them as they stand in the line; otherwise the stored
// form is cut by width. For widths 3 and 4, "abcd|x" shown as split gives "abcd" and "x", but
// re-read gives "abc" and "dx" with two blanks. When the values fit, both ways agree, and building
// the padded copy is avoided.
void TStructRecord::Prepare()
{
    m_prepared = true;
    if (m_shown.flags & RecordStore::kDelimitedLine) {
        // Re-read under tmANSI, the padded values are cut by bytes.
        if (m_shownSplit || TextMode() != tmANSI) {
            const QByteArrayView line = m_shown.bytes();
            const qsizetype values = ValueFieldCount();
            // The array grows and is reused between records, so entries beyond m_barCount may be
            // left from an earlier line.
            if (qsizetype(m_bars.size()) < values) m_bars.resize(size_t(values));
            bool longer = false;
            m_barCount = engine::ScanValues(line, m_bars.data(), m_widths.data(), values, longer);
            m_wide = engine::FindNonAscii(line);
            m_layout = ShownLayout::Bars;
            // Re-read from the padded values, each field gets its own value back unless a
            // value is longer than its field (then the later fields shift). Bytes are at
            // least characters, so only values with more bytes than their width need a look.
            if (m_shownSplit || !longer || ShownValuesFit()) return;
        }
        // Kept in a member because m_rereadBytes, and the field values cut from it, are views of
        // these bytes.
        m_reread = StoredBytes(m_shown);
        m_rereadBytes = m_reread;
    } else {
        m_rereadBytes = m_shown.bytes();
    }
    SplitByWidths();
}

void TStructRecord::SplitByWidths()
{
    // Each field in order takes the next DataLen characters (bytes under tmANSI), fewer at
    // the end of the record and none past it.
    const bool ansi = TextMode() == tmANSI;
    m_layout = ansi ? ShownLayout::AnsiBytes : ShownLayout::Characters;
    m_bounds.assign(m_fields.size() * 2, 0);
    const QByteArrayView record = m_rereadBytes;
    const engine::NonAsciiSpan wide = ansi ? engine::NonAsciiSpan{} : engine::FindNonAscii(record);
    qsizetype pos = 0;
    for (int index = 0; index < int(m_fields.size()); ++index) {
        // FromLineNo takes no bytes from the record; FillField writes it from the record's line
        // number.
        if (index == m_lineNoIndex) continue;
        const qint32 width = m_fields[size_t(index)]->DataLen();
        // Where the bytes are ASCII, one byte is one character and this end is exact; the slower
        // count runs only if the range touches the non-ASCII span. Widths 3 and 4 over "abcde"
        // give start 0 length 3, then start 3 length 2, and further fields get length 0.
        const qsizetype quick = std::min<qsizetype>(pos + width, record.size());
        const qsizetype end = !ansi && wide.touches(pos, quick) ? engine::AdvanceUnits(record, pos, width) : quick;
        m_bounds[size_t(index) * 2] = pos;
        m_bounds[size_t(index) * 2 + 1] = end - pos;
        pos = end;
    }
}

bool TStructRecord::ShownValuesFit() const
{
    const qsizetype values = ValueFieldCount();
    const qsizetype barred = std::min(values, m_barCount); // values ended by a "|"
    const qsizetype* bars = m_bars.data();
    const qint32* widths = m_widths.data();
    // The byte length is tried first, since a value never has more UTF-16 units than UTF-8 bytes.
    // "帳號" is 6 bytes but 2 units, so it fails the first test for width 3 and passes the second.
    const auto fits = [&](qsizetype v, qsizetype from, qsizetype to) {
        return to - from <= widths[v]
               || (m_wide.touches(from, to)
                   && engine::Utf16Units(QByteArrayView(m_shown.data + from, to - from)) <= widths[v]);
    };
    qsizetype from = 0;
    for (qsizetype v = 0; v < barred; ++v) {
        if (!fits(v, from, bars[v])) return false;
        from = bars[v] + 1;
    }
    // The rest of the line after the last "|"; later values are empty.
    return barred >= values || fits(barred, from, m_shown.size);
}

void TStructRecord::FillField(const TXField& f)
{
    // The stamp and an empty value are set before any work, so a failure below leaves the field
    // empty and marked as current.
    f.m_stamp = m_fieldsStamp;
    f.m_value = {};
    f.m_pad = 0;
    if (!m_hasShown) {
        f.m_own.clear();
        return;
    }
    const int index = f.m_index;
    try {
        if (index == m_lineNoIndex) {
            // The text lives in a member buffer because the field keeps only a view of it.
            f.m_value = QByteArrayView(m_lineNoText, WriteLineNo(m_lineNoText, m_shown.lineNo));
            return;
        }
        if (!m_prepared) Prepare();
        if (m_layout == ShownLayout::Bars) {
            // Up to the next "|"; after the last one the rest of the line; past it nothing.
            qsizetype units = 0;
            if (index <= m_barCount) {
                const qsizetype from = index == 0 ? 0 : m_bars[size_t(index - 1)] + 1;
                const qsizetype to = index < m_barCount ? m_bars[size_t(index)] : m_shown.size;
                f.m_value = QByteArrayView(m_shown.data + from, to - from);
                units = m_wide.touches(from, to) ? engine::Utf16Units(f.m_value) : to - from;
            }
            // Missing blanks are counted, not written: "ab" in a field of width 5 gets a pad of 3,
            // and the value stays a view of the stored line.
            if (units < f.m_len) f.m_pad = qint32(f.m_len - units);
            return;
        }
        const QByteArrayView slice =
            m_rereadBytes.sliced(m_bounds[size_t(index) * 2], m_bounds[size_t(index) * 2 + 1]);
        if (m_layout == ShownLayout::AnsiBytes) {
            // Converted text exists nowhere else, so the field has to own it; in the other layouts
            // the value is a view of the store or of m_reread.
            f.m_own = FromAnsi(slice.toByteArray()).toUtf8();
            f.m_value = f.m_own;
        } else {
            f.m_value = slice;
        }
    } catch (const std::exception&) {
        throw Error(FormatMessage(u"FetchDataToFields error: %d ", {QString::number(index)}));
    }
}

// A cursor outside the records leaves the fields as they were. No value is worked out here, so a
// failure appears when a field is first read, from FillField.
void TStructRecord::FetchDataToFields()
{
    if (m_recNo < 1 || m_recNo > Count()) return;
    Show(m_store->at(m_recNo - 1), false);
}

// ---- Navigation -----------------------------------------------------------------------

void TStructRecord::LoadAt(int recNo)
{
    // recNo must lie within 1 to Count(), as the callers ensure. Cursor and fields are set before
    // the handler runs, but Bof and Eof are updated by the caller afterwards, so the handler still
    // sees their earlier values.
    m_recNo = recNo;
    FetchDataToFields();
    if (OnRecordScrollBytes) OnRecordScrollBytes(*this, StoredBytes(m_store->at(recNo - 1)));
}

void TStructRecord::First()
{
    if (!m_active) throw Error(FormatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    if (Count() > 0) {
        LoadAt(1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = true;
}

void TStructRecord::Next()
{
    if (!m_active) return;
    if (Count() == 0) {
        m_eof = m_bof = true;
        return;
    }
    // Eof is set by the step that finds the cursor already on the last record, not by arriving
    // there. With three records the third Next() after First() sets it, so a loop that runs until
    // Eof visits every record once.
    if (m_recNo >= Count()) m_eof = true;
    else LoadAt(std::max(m_recNo, 0) + 1);
    m_bof = Count() == 1;
}

void TStructRecord::Prior()
{
    if (!m_active) return;
    if (Count() == 0) {
        m_bof = true;
        return;
    }
    // A cursor left beyond the end is pulled back first: at 9 with 4 records, min(9, 5) - 1 loads
    // record 4.
    if (m_recNo <= 1) m_bof = true;
    else LoadAt(std::min(m_recNo, Count() + 1) - 1);
    m_eof = Count() == 1;
}

void TStructRecord::Last()
{
    if (!m_active) throw Error(FormatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    if (Count() > 0) {
        LoadAt(Count());
        // Set on arrival, unlike in Next(), so a forward loop started after Last() does not run.
        m_eof = true;
        m_bof = false;
    } else {
        m_eof = m_bof = true;
    }
}

// ---- Checks and listings --------------------------------------------------------------

QString TStructRecord::KeyText() const
{
    QString key;
    for (const TXField* f : m_keyFields) key += f->AsString();
    return key;
}

QString TStructRecord::LineNoText() const
{
    if (m_lineNoIndex >= 0) return m_fields[size_t(m_lineNoIndex)]->BeautifyStr();
    return QString::number(CurrentLineNo());
}

// Walks the whole store, so it moves the cursor to the end and fires OnRecordScrollBytes on the
// way. The first record with a key is not listed, only its repeats; blank keys are compared too,
// unlike in FetchData. With fewer than two key fields it returns true without moving.
bool TStructRecord::CheckUnique()
{
    m_duplicateLines.clear();
    if (m_keyFields.size() < 2) return true;
    bool unique = true;
    QSet<QString> seen;
    First();
    while (!m_eof) {
        const QString key = KeyText();
        if (seen.contains(key)) {
            unique = false;
            m_duplicateLines.append(LineNoText());
        } else {
            seen.insert(key);
        }
        Next();
    }
    return unique;
}

// Checks just the record the fields show; the caller moves the cursor and keeps both lists between
// calls.
bool TStructRecord::CheckAllRecordUnique(QStringList& seenKeys, QStringList& duplicates)
{
    if (m_keyFields.size() < 2) return true;
    const QString key = KeyText();
    if (SysTrimView(key).isEmpty()) return true;
    if (seenKeys.contains(key)) {
        duplicates.append(LineNoText());
        return false;
    }
    seenKeys.append(key);
    return true;
}

bool TStructRecord::ExistErrorDataType()
{
    // Replaces the mismatches gathered while storing, so records are not reported twice. The walk
    // leaves the cursor on the last record.
    m_mismatch.clear();
    First();
    while (!m_eof) {
        CheckStoredValues(CurrentLineNo());
        Next();
    }
    return !m_mismatch.isEmpty();
}

QString TStructRecord::ListAllField() const
{
    QString out;
    for (const TRecordDef& d : m_defs)
        out += d.DefName + u':' + d.DefType + u':' + QString::number(d.DefLength) + u':' + d.DefRemark + u'\r';
    return out;
}

QString TStructRecord::FieldNameAndData() const
{
    QString out = QStringLiteral("Record No:") + QString::number(m_recNo) + u'\r';
    // Definitions and fields share one index, FromLineNo included, so one loop serves both lists.
    for (int i = 0; i < m_defs.size(); ++i)
        out += m_defs[i].DefName + u':' + m_fieldPtrs[i]->AsString() + u'\r';
    return out;
}

} // namespace quillon
