#include "record/StructRecord.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/SysText.h"
#include "record/EngineSettings.h"
#include "record/EngineText.h"
#include "record/RecordStore.h"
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
    char digits[16];
    qsizetype n = 0;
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
// Blanks written eight at a time; may write up to seven bytes past `count`.
inline void FillBlanks(char* out, qsizetype count)
{
    constexpr quint64 blanks = 0x2020202020202020ULL;
    for (qsizetype k = 0; k < count; k += 8) std::memcpy(out + k, &blanks, 8);
}
} // namespace

TStructRecord::TStructRecord(QString name) : m_name(std::move(name)), m_store(std::make_unique<RecordStore>()) {}

TStructRecord::~TStructRecord()
{
    if (m_structFile) m_structFile->Detach(this);
    const auto files = m_collectorOf;
    for (TStructFile* f : files) f->ForgetCollector(this);
}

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

void TStructRecord::SetStructFile(TStructFile* file)
{
    if (file == m_structFile) return;
    if (m_structFile) m_structFile->Detach(this);
    m_structFile = file;
    if (file) file->Attach(this);
}

void TStructRecord::AddCollectorOf(TStructFile* file) { m_collectorOf.push_back(file); }

void TStructRecord::RemoveCollectorOf(TStructFile* file)
{
    const auto it = std::find(m_collectorOf.begin(), m_collectorOf.end(), file);
    if (it != m_collectorOf.end()) m_collectorOf.erase(it);
}

// ---- Layout loading -------------------------------------------------------------------

void TStructRecord::ClearLayout()
{
    for (const auto& f : m_fields) f->ResetField();
    m_fields.clear();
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
    m_fields.push_back(std::make_unique<TXField>(def, this));
    m_fieldPtrs.append(m_fields.back().get());
}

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
    const bool fits = len.whole && len.value >= std::numeric_limits<qint32>::min()
                      && len.value <= std::numeric_limits<qint32>::max();
    def.DefLength = fits ? qint32(len.value) : 0;
    if (def.DefLength <= 0)
        throw Error(FormatMessage(u"欄位長度%d必需為大於0之整數", {QString::number(def.DefLength)}));
    def.DefRemark = line.mid(c3 + 1);
    AppendField(def);
    m_recordLength += def.DefLength;
}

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
        if (line.isEmpty()) break;
        if (dataPart) {
            if (!m_loadDataFromDFS) continue;
            if (firstRow) {
                // Rows of a definition text decide the delimited test among themselves.
                m_delimitedTest.MarkPending();
                firstRow = false;
            }
            m_maintainData = true;
            try {
                const QByteArray bytes = TextMode() == tmANSI ? ToAnsi(line) : line.toUtf8();
                StoreRecord(lineNo, bytes, m_delimitedTest);
            } catch (const std::exception&) {
                throw Error(FormatMessage(u"載入資料\"%s\"時發生錯誤", {line}));
            }
            continue;
        }
        const QChar first = line[0];
        if (first == u'#') continue;
        if (first == u'*') {
            dataPart = true;
            continue;
        }
        const QStringView trimmed = SysTrimView(line);
        if (trimmed.isEmpty()) continue;
        if (trimmed[0] == u'[') {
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
        m_lineNoIndex = int(m_fields.size());
        AppendField({QStringLiteral("FromLineNo"), QStringLiteral("NUMBER"), kLineNoWidth,
                     QStringLiteral("原始行數")});
    }
    m_active = true;
    // Records stored before FromLineNo existed get it from their kept line numbers.
    if (m_recNo >= 1 && m_recNo <= Count()) FetchDataToFields();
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
        if (last && name.isEmpty()) break;
        TXField& f = FieldByName(name);
        m_keyFields.append(&f);
        labels.append(f.DataRemark());
    }
    m_keyLabels = labels.join(u',');
}

// ---- Lookups --------------------------------------------------------------------------

int TStructRecord::Count() const { return m_store->count(); }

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
    return m_store->at(m_recNo - 1).toByteArray();
}

int TStructRecord::CurrentLineNo() const
{
    if (m_recNo < 1 || m_recNo > Count()) return 0;
    return m_store->lineNo(m_recNo - 1);
}

// ---- Storing --------------------------------------------------------------------------

void TStructRecord::Clear()
{
    for (const auto& f : m_fields) f->ResetField();
    m_store->clear();
    m_mismatch.clear();
    m_seenKeys.clear();
}

void TStructRecord::FetchData(int LineNo, QByteArrayView Bytes, bool& Leaked)
{
    FetchData(LineNo, Bytes, Leaked, m_delimitedTest);
}

void TStructRecord::FetchData(int LineNo, QByteArrayView Bytes, bool& Leaked, DelimitedTest& test)
{
    bool accept = false;
    if (OnRecordFetchBytes) OnRecordFetchBytes(*this, LineNo, Bytes, accept);
    if (!accept) return;
    const int before = Count();
    StoreRecord(LineNo, Bytes, test);
    if (m_fetchUniqueError && m_keyFields.size() > 1) {
        const QString key = KeyText();
        if (!SysTrimView(key).isEmpty()) {
            if (m_seenKeys.contains(key)) {
                if (Count() > before) m_store->popLast();
                throw Error(FormatMessage(u"第%d行資料:[%s]鍵值資料重覆", {QString::number(LineNo), m_keyLabels}));
            }
            m_seenKeys.insert(key);
        }
    }
    Leaked = false;
}

void TStructRecord::AddGarbageData(int LineNo, QByteArrayView Bytes) { StoreRecord(LineNo, Bytes, m_delimitedTest); }

void TStructRecord::StoreRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test)
{
    // A record that cannot be stored is left out; the load goes on.
    try {
        QByteArray replaced;
        QByteArrayView line = bytes;
        if (OnRecordBeforeAddRecord) {
            replaced = bytes.toByteArray();
            OnRecordBeforeAddRecord(*this, replaced);
            line = replaced;
        }
        if (!m_maintainData) {
            for (const auto& f : m_fields) f->ResetField();
            m_store->clear();
        }
        if (TextMode() == tmANSI) {
            StoreAnsi(lineNo, line);
            return;
        }
        const bool delimited = test.Decide(line);
        QByteArray repaired;
        const bool ascii = engine::IsAscii(line);
        if (!ascii && !line.isValidUtf8()) {
            // Decoding replaces the broken sequences; the stored record is valid UTF-8.
            repaired = QString::fromUtf8(line).toUtf8();
            line = repaired;
        }
        if (delimited) StoreDelimited(lineNo, line, ascii);
        else StoreFixedWidth(lineNo, line);
    } catch (const std::exception&) {
    }
}

void TStructRecord::StoreDelimited(int lineNo, QByteArrayView utf8, bool ascii)
{
    // Values outside this span are ASCII: their width is their length.
    const engine::NonAsciiSpan wide = ascii ? engine::NonAsciiSpan{} : engine::FindNonAscii(utf8);
    const qsizetype n = utf8.size();
    const qsizetype valueFields = qsizetype(m_fields.size()) - (m_lineNoIndex >= 0 ? 1 : 0);
    qsizetype stackBars[64];
    std::vector<qsizetype> heapBars;
    qsizetype* bars = stackBars;
    if (valueFields > 64) {
        heapBars.resize(size_t(valueFields));
        bars = heapBars.data();
    }
    const qsizetype found = engine::FindBars(utf8, bars, valueFields);

    // Room for the values, their padding, the line number and the word-wise blank fill.
    char* out = m_store->reserve(n + m_totalWidth + 32);
    const char* src = utf8.data();
    qsizetype p = 0;
    qsizetype value = 0; // index of the next "|"-separated value
    for (int i = 0; i < int(m_fields.size()); ++i) {
        TXField& f = *m_fields[size_t(i)];
        const qsizetype start = p;
        qsizetype units = 0;
        if (i == m_lineNoIndex) {
            p += WriteLineNo(out + p, lineNo);
            units = p - start;
        } else {
            // Up to the next "|"; after the last one the rest of the line; past it nothing.
            if (value <= found) {
                const qsizetype from = value == 0 ? 0 : bars[value - 1] + 1;
                const qsizetype to = value < found ? bars[value] : n;
                const qsizetype len = to - from;
                if (len > 0) {
                    std::memcpy(out + p, src + from, size_t(len));
                    units = wide.touches(from, to) ? engine::Utf16Units(QByteArrayView(src + from, len)) : len;
                    p += len;
                }
            }
            ++value;
        }
        if (units < f.DataLen()) {
            FillBlanks(out + p, f.DataLen() - units);
            p += f.DataLen() - units;
        }
        f.SetValueView(QByteArrayView(out + start, p - start));
    }
    m_store->commit(p, lineNo);
    m_recNo = 1;
}

void TStructRecord::StoreFixedWidth(int lineNo, QByteArrayView utf8)
{
    const qsizetype cut = engine::AdvanceUnits(utf8, 0, m_recordLength);
    m_store->append(utf8.first(cut), lineNo);
    m_recNo = Count();
    try {
        FetchDataToFields();
        if (m_checkFieldValue) CheckStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

void TStructRecord::StoreAnsi(int lineNo, QByteArrayView bytes)
{
    m_store->append(bytes.first(std::clamp<qsizetype>(m_recordLength, 0, bytes.size())), lineNo);
    m_recNo = Count();
    try {
        FetchDataToFields();
        if (m_checkFieldValue) CheckStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

void TStructRecord::CheckStoredValues(int lineNo)
{
    for (TXField* f : std::as_const(m_fieldPtrs)) {
        if (!f->ValueMatchDataType())
            m_mismatch.append(QString::number(lineNo) + QStringLiteral("行") + f->DataRemark()
                              + QStringLiteral("之欄位資料不符合所定義之型態:") + f->AsString());
    }
}

void TStructRecord::SetLineNoField(int lineNo)
{
    if (m_lineNoIndex < 0) return;
    const qsizetype n = WriteLineNo(m_lineNoText, lineNo);
    m_fields[size_t(m_lineNoIndex)]->SetValueView(QByteArrayView(m_lineNoText, n));
}

void TStructRecord::FillFields(QByteArrayView record, int lineNo)
{
    qsizetype pos = 0;
    int index = 0;
    try {
        const bool ansi = TextMode() == tmANSI;
        const engine::NonAsciiSpan wide = ansi ? engine::NonAsciiSpan{} : engine::FindNonAscii(record);
        const qsizetype size = record.size();
        for (; index < int(m_fields.size()); ++index) {
            if (index == m_lineNoIndex) continue;
            TXField& f = *m_fields[size_t(index)];
            if (ansi) {
                const qsizetype len = std::min<qsizetype>(f.DataLen(), record.size() - pos);
                f.SetAsString(FromAnsi(record.sliced(pos, len).toByteArray()));
                pos += len;
            } else {
                const qsizetype quick = std::min<qsizetype>(pos + f.DataLen(), size);
                const qsizetype end = wide.touches(pos, quick) ? engine::AdvanceUnits(record, pos, f.DataLen()) : quick;
                f.SetValueView(record.sliced(pos, end - pos));
                pos = end;
            }
        }
        index = m_lineNoIndex;
        SetLineNoField(lineNo);
    } catch (const std::exception&) {
        throw Error(FormatMessage(u"FetchDataToFields error: %d ", {QString::number(index)}));
    }
}

void TStructRecord::FetchDataToFields()
{
    if (m_recNo < 1 || m_recNo > Count()) return;
    FillFields(m_store->at(m_recNo - 1), m_store->lineNo(m_recNo - 1));
}

// ---- Navigation -----------------------------------------------------------------------

void TStructRecord::LoadAt(int recNo)
{
    m_recNo = recNo;
    FetchDataToFields();
    if (OnRecordScrollBytes) OnRecordScrollBytes(*this, m_store->at(recNo - 1));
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
    if (m_recNo <= 1) m_bof = true;
    else LoadAt(std::min(m_recNo, Count() + 1) - 1);
    m_eof = Count() == 1;
}

void TStructRecord::Last()
{
    if (!m_active) throw Error(FormatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    if (Count() > 0) {
        LoadAt(Count());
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
    for (int i = 0; i < m_defs.size(); ++i)
        out += m_defs[i].DefName + u':' + m_fieldPtrs[i]->AsString() + u'\r';
    return out;
}

} // namespace quillon
