#include "record/RecordType.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/SysText.h"
#include "record/EngineSettings.h"
#include "platform/Bytes.h"
#include "platform/MessageFormat.h"
#include "record/StructuredFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillon {


namespace {
constexpr int kLineNoWidth = 7;

// The line number as decimal text padded on the right with blanks to 7 characters.
qsizetype writeLineNo(char* out, int lineNo)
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
} // namespace

RecordType::RecordType(QString name) : m_name(std::move(name)), m_store(std::make_unique<RecordStore>()) {}

RecordType::~RecordType()
{
    if (m_structFile) m_structFile->detach(this);
    const auto files = m_collectorOf;
    for (StructuredFile* f : files) f->forgetCollector(this);
}

void RecordType::setFieldDefineText(const QString& text)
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

void RecordType::setStructFile(StructuredFile* file)
{
    if (file == m_structFile) return;
    if (m_structFile) m_structFile->detach(this);
    m_structFile = file;
    if (file) file->attach(this);
}

void RecordType::addCollectorOf(StructuredFile* file) { m_collectorOf.push_back(file); }

void RecordType::removeCollectorOf(StructuredFile* file)
{
    const auto it = std::find(m_collectorOf.begin(), m_collectorOf.end(), file);
    if (it != m_collectorOf.end()) m_collectorOf.erase(it);
}

// ---- Layout loading -------------------------------------------------------------------

void RecordType::clearLayout()
{
    showNothing();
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

void RecordType::appendField(const FieldDefinition& def)
{
    m_totalWidth += def.length;
    m_defs.append(def);
    m_widths.push_back(def.length);
    m_fields.push_back(std::make_unique<Field>(def, this));
    Field& f = *m_fields.back();
    f.m_index = int(m_fields.size()) - 1;
    f.m_ownerStamp = &m_fieldsStamp;
    f.m_stamp = m_fieldsStamp; // starts empty
    m_fieldPtrs.append(&f);
}

void RecordType::parseDefinitionLine(const QString& line)
{
    const qsizetype c1 = line.indexOf(u',');
    if (c1 < 0)
        throw Error(formatMessage(u"找不到欄位名稱定義%s第1個逗點", {QStringLiteral("Field Name")}));
    const qsizetype c2 = line.indexOf(u',', c1 + 1);
    if (c2 < 0)
        throw Error(formatMessage(u"找不到欄位型態定義%s第2個逗點", {QStringLiteral("Field Data Type")}));
    const qsizetype c3 = line.indexOf(u',', c2 + 1);
    if (c3 < 0)
        throw Error(formatMessage(u"找不到欄位長度%s第3個逗點", {QStringLiteral("Field Data Length")}));

    FieldDefinition def;
    def.name = asciiUpper(sysTrimView(QStringView(line).left(c1)));
    def.typeWord = asciiUpper(sysTrimView(QStringView(line).mid(c1 + 1, c2 - c1 - 1)));
    const IntegerText len = readInteger(sysTrimView(QStringView(line).mid(c2 + 1, c3 - c2 - 1)));
    const bool fits = len.whole && len.value >= std::numeric_limits<qint32>::min()
                      && len.value <= std::numeric_limits<qint32>::max();
    def.length = fits ? qint32(len.value) : 0;
    if (def.length <= 0)
        throw Error(formatMessage(u"欄位長度%d必需為大於0之整數", {QString::number(def.length)}));
    def.remark = line.mid(c3 + 1);
    appendField(def);
    m_recordLength += def.length;
}

void RecordType::loaded()
{
    clear();
    clearLayout();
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
                m_delimitedTest.markPending();
                firstRow = false;
            }
            m_maintainData = true;
            try {
                const QByteArray bytes = textMode() == EngineTextMode::Ansi ? toAnsi(line) : line.toUtf8();
                storeRecord(lineNo, bytes, m_delimitedTest);
            } catch (const std::exception&) {
                throw Error(formatMessage(u"載入資料\"%s\"時發生錯誤", {line}));
            }
            continue;
        }
        const QChar first = line[0];
        if (first == u'#') continue;
        if (first == u'*') {
            dataPart = true;
            continue;
        }
        const QStringView trimmed = sysTrimView(line);
        if (trimmed.isEmpty()) continue;
        if (trimmed[0] == u'[') {
            m_recordName = trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2).toString() : QString();
            continue;
        }
        try {
            parseDefinitionLine(line);
        } catch (...) {
            clear();
            clearLayout();
            throw;
        }
    }
    if (m_addReferenceLineNo) {
        m_lineNoIndex = int(m_fields.size());
        appendField({QStringLiteral("FromLineNo"), QStringLiteral("NUMBER"), kLineNoWidth,
                     QStringLiteral("原始行數")});
    }
    m_active = true;
    // Records stored before FromLineNo existed get it from their kept line numbers.
    if (m_recNo >= 1 && m_recNo <= count()) fetchDataToFields();
    parseUnique();
}

void RecordType::parseUnique()
{
    m_keyFields.clear();
    m_keyLabels.clear();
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

int RecordType::count() const { return m_store->count(); }

Field* RecordType::findField(QStringView name) const
{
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
    if (index < 0 || index >= fieldCount())
        throw Error(formatMessage(u"欄位索引值%d不符合", {QString::number(index)}));
    return *m_fieldPtrs[index];
}

const FieldDefinition& RecordType::getFieldDefine(int index) const
{
    if (index < 0 || index >= m_defs.size())
        throw Error(formatMessage(u"輸入索引值: %d 不在資料長度內", {QString::number(index)}));
    return m_defs[index];
}

QString RecordType::getFieldNameByIndex(int index) const { return getFieldDefine(index).name; }

QByteArray RecordType::currentRecordBytes() const
{
    if (m_recNo < 1 || m_recNo > count()) return {};
    return storedBytes(m_store->at(m_recNo - 1));
}

int RecordType::currentLineNo() const
{
    if (m_recNo < 1 || m_recNo > count()) return 0;
    return m_store->at(m_recNo - 1).lineNo;
}

// ---- Storing --------------------------------------------------------------------------

void RecordType::clear()
{
    showNothing();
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
    bool accept = false;
    if (onRecordFetchBytes) onRecordFetchBytes(*this, LineNo, Bytes, accept);
    if (!accept) return;
    const int before = count();
    storeRecord(LineNo, Bytes, test);
    if (m_fetchUniqueError && m_keyFields.size() > 1) {
        const QString key = keyText();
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

void RecordType::addGarbageData(int LineNo, QByteArrayView Bytes) { storeRecord(LineNo, Bytes, m_delimitedTest); }

void RecordType::storeRecord(int lineNo, QByteArrayView bytes, DelimitedTest& test)
{
    // A record that cannot be stored is left out; the load goes on.
    try {
        QByteArray replaced;
        QByteArrayView line = bytes;
        if (onRecordBeforeAddRecord) {
            replaced = bytes.toByteArray();
            onRecordBeforeAddRecord(*this, replaced);
            line = replaced;
        }
        if (!m_maintainData) {
            showNothing();
            m_store->clear();
        }
        if (textMode() == EngineTextMode::Ansi) {
            storeAnsi(lineNo, line);
            return;
        }
        const bool delimited = test.decide(line);
        QByteArray repaired;
        // ASCII before and after the span is valid on its own.
        const NonAsciiSpan wide = findNonAscii(line);
        if (wide.last >= wide.first && !isValidUtf8(line.sliced(wide.first, wide.last - wide.first + 1))) {
            // Decoding replaces the broken sequences; the stored record is valid UTF-8.
            repaired = QString::fromUtf8(line).toUtf8();
            line = repaired;
        }
        if (delimited) {
            // The line is kept as it is; its values are split and padded when read, and
            // storedBytes() gives the padded form the record stands for.
            m_store->append(line, lineNo,
                            RecordStore::kDelimitedLine | (m_lineNoIndex >= 0 ? RecordStore::kWithLineNo : 0u));
            show(m_store->at(count() - 1), true);
            m_recNo = 1;
        } else {
            storeFixedWidth(lineNo, line);
        }
    } catch (const std::exception&) {
    }
}

void RecordType::storeFixedWidth(int lineNo, QByteArrayView utf8)
{
    const qsizetype cut = advanceUnits(utf8, 0, m_recordLength);
    m_store->append(utf8.first(cut), lineNo);
    m_recNo = count();
    try {
        fetchDataToFields();
        if (m_checkFieldValue) checkStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

void RecordType::storeAnsi(int lineNo, QByteArrayView bytes)
{
    m_store->append(bytes.first(std::clamp<qsizetype>(m_recordLength, 0, bytes.size())), lineNo);
    m_recNo = count();
    try {
        fetchDataToFields();
        if (m_checkFieldValue) checkStoredValues(lineNo);
    } catch (const std::exception&) {
    }
}

void RecordType::checkStoredValues(int lineNo)
{
    for (Field* f : std::as_const(m_fieldPtrs)) {
        if (!f->valueMatchDataType())
            m_mismatch.append(QString::number(lineNo) + QStringLiteral("行") + f->dataRemark()
                              + QStringLiteral("之欄位資料不符合所定義之型態:") + f->asString());
    }
}

// ---- What the fields show -------------------------------------------------------------

void RecordType::show(const RecordStore::Record& record, bool split)
{
    m_shown = record;
    m_hasShown = true;
    m_shownSplit = split;
    m_prepared = false;
    ++m_fieldsStamp;
}

void RecordType::showNothing()
{
    m_hasShown = false;
    m_prepared = false;
    ++m_fieldsStamp;
}

QByteArray RecordType::storedBytes(const RecordStore::Record& record) const
{
    if (!(record.flags & RecordStore::kDelimitedLine)) return record.bytes().toByteArray();
    const QByteArrayView line = record.bytes();
    const qsizetype values = valueFieldCount();
    std::vector<qsizetype> bars(size_t(std::max<qsizetype>(values, 1)));
    const qsizetype found = findBars(line, bars.data(), values);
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
            units = isAscii(value) ? value.size() : utf16Units(value);
        }
        const qint32 width = m_fields[size_t(v)]->dataLen();
        if (units < width) out.append(width - units, ' ');
    }
    if (record.flags & RecordStore::kWithLineNo) {
        char text[16];
        out.append(text, writeLineNo(text, record.lineNo));
    }
    return out;
}

void RecordType::prepare()
{
    m_prepared = true;
    if (m_shown.flags & RecordStore::kDelimitedLine) {
        // Re-read under tmANSI, the padded values are cut by bytes.
        if (m_shownSplit || textMode() != EngineTextMode::Ansi) {
            const QByteArrayView line = m_shown.bytes();
            const qsizetype values = valueFieldCount();
            if (qsizetype(m_bars.size()) < values) m_bars.resize(size_t(values));
            bool longer = false;
            m_barCount = scanValues(line, m_bars.data(), m_widths.data(), values, longer);
            m_wide = findNonAscii(line);
            m_layout = ShownLayout::Bars;
            // Re-read from the padded values, each field gets its own value back unless a
            // value is longer than its field (then the later fields shift). Bytes are at
            // least characters, so only values with more bytes than their width need a look.
            if (m_shownSplit || !longer || shownValuesFit()) return;
        }
        m_reread = storedBytes(m_shown);
        m_rereadBytes = m_reread;
    } else {
        m_rereadBytes = m_shown.bytes();
    }
    splitByWidths();
}

void RecordType::splitByWidths()
{
    // Each field in order takes the next DataLen characters (bytes under tmANSI), fewer at
    // the end of the record and none past it.
    const bool ansi = textMode() == EngineTextMode::Ansi;
    m_layout = ansi ? ShownLayout::AnsiBytes : ShownLayout::Characters;
    m_bounds.assign(m_fields.size() * 2, 0);
    const QByteArrayView record = m_rereadBytes;
    const NonAsciiSpan wide = ansi ? NonAsciiSpan{} : findNonAscii(record);
    qsizetype pos = 0;
    for (int index = 0; index < int(m_fields.size()); ++index) {
        if (index == m_lineNoIndex) continue;
        const qint32 width = m_fields[size_t(index)]->dataLen();
        const qsizetype quick = std::min<qsizetype>(pos + width, record.size());
        const qsizetype end = !ansi && wide.touches(pos, quick) ? advanceUnits(record, pos, width) : quick;
        m_bounds[size_t(index) * 2] = pos;
        m_bounds[size_t(index) * 2 + 1] = end - pos;
        pos = end;
    }
}

bool RecordType::shownValuesFit() const
{
    const qsizetype values = valueFieldCount();
    const qsizetype barred = std::min(values, m_barCount); // values ended by a "|"
    const qsizetype* bars = m_bars.data();
    const qint32* widths = m_widths.data();
    const auto fits = [&](qsizetype v, qsizetype from, qsizetype to) {
        return to - from <= widths[v]
               || (m_wide.touches(from, to)
                   && utf16Units(QByteArrayView(m_shown.data + from, to - from)) <= widths[v]);
    };
    qsizetype from = 0;
    for (qsizetype v = 0; v < barred; ++v) {
        if (!fits(v, from, bars[v])) return false;
        from = bars[v] + 1;
    }
    // The rest of the line after the last "|"; later values are empty.
    return barred >= values || fits(barred, from, m_shown.size);
}

void RecordType::fillField(const Field& f)
{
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
            f.m_value = QByteArrayView(m_lineNoText, writeLineNo(m_lineNoText, m_shown.lineNo));
            return;
        }
        if (!m_prepared) prepare();
        if (m_layout == ShownLayout::Bars) {
            // Up to the next "|"; after the last one the rest of the line; past it nothing.
            qsizetype units = 0;
            if (index <= m_barCount) {
                const qsizetype from = index == 0 ? 0 : m_bars[size_t(index - 1)] + 1;
                const qsizetype to = index < m_barCount ? m_bars[size_t(index)] : m_shown.size;
                f.m_value = QByteArrayView(m_shown.data + from, to - from);
                units = m_wide.touches(from, to) ? utf16Units(f.m_value) : to - from;
            }
            if (units < f.m_len) f.m_pad = qint32(f.m_len - units);
            return;
        }
        const QByteArrayView slice =
            m_rereadBytes.sliced(m_bounds[size_t(index) * 2], m_bounds[size_t(index) * 2 + 1]);
        if (m_layout == ShownLayout::AnsiBytes) {
            f.m_own = fromAnsi(slice.toByteArray()).toUtf8();
            f.m_value = f.m_own;
        } else {
            f.m_value = slice;
        }
    } catch (const std::exception&) {
        throw Error(formatMessage(u"FetchDataToFields error: %d ", {QString::number(index)}));
    }
}

void RecordType::fetchDataToFields()
{
    if (m_recNo < 1 || m_recNo > count()) return;
    show(m_store->at(m_recNo - 1), false);
}

// ---- Navigation -----------------------------------------------------------------------

void RecordType::loadAt(int recNo)
{
    m_recNo = recNo;
    fetchDataToFields();
    if (onRecordScrollBytes) onRecordScrollBytes(*this, storedBytes(m_store->at(recNo - 1)));
}

void RecordType::first()
{
    if (!m_active) throw Error(formatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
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
    if (m_recNo <= 1) m_bof = true;
    else loadAt(std::min(m_recNo, count() + 1) - 1);
    m_eof = count() == 1;
}

void RecordType::last()
{
    if (!m_active) throw Error(formatMessage(u"尚未開啟%s記錄資料", {m_fieldFileName}));
    if (count() > 0) {
        loadAt(count());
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
    if (m_lineNoIndex >= 0) return m_fields[size_t(m_lineNoIndex)]->beautifyStr();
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
    for (const FieldDefinition& d : m_defs)
        out += d.name + u':' + d.typeWord + u':' + QString::number(d.length) + u':' + d.remark + u'\r';
    return out;
}

QString RecordType::fieldNameAndData() const
{
    QString out = QStringLiteral("Record No:") + QString::number(m_recNo) + u'\r';
    for (int i = 0; i < m_defs.size(); ++i)
        out += m_defs[i].name + u':' + m_fieldPtrs[i]->asString() + u'\r';
    return out;
}

} // namespace quillon
