#include "formatdef/FormatCheck.h"

#include "formatdef/DataTypeRule.h"
#include "formatdef/FieldSplitter.h"
#include "formatdef/JsonLookup.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillon {

// Developer trace of the check; off unless QT_LOGGING_RULES enables it.
Q_LOGGING_CATEGORY(lcFormatCheck, "quillon.formatcheck", QtInfoMsg)

namespace {

const QString kLayoutHeader = QStringLiteral("錯誤代號0018 資料型態檢查不符:");
const QString kValueHeader = QStringLiteral("【00】   格式檢查錯誤");

// One field definition, read from the document when a line first reaches it.
struct FieldRule {
    bool read = false;
    qint64 length = 0;
    QString argument;
    QStringList constraints;
    std::vector<DataTypeRule> checks; // the constraints, each read once
};

struct CardRule {
    QJsonObject definitions;
    qsizetype count = 0;
    std::vector<FieldRule> fields;
    // Once every field is read: their lengths in a row, and the fields that carry checks.
    bool allRead = false;
    std::vector<qint64> lengths;
    std::vector<qsizetype> checked; // from 0

    void resize(qsizetype fieldCount)
    {
        count = fieldCount;
        fields.resize(size_t(count));
        m_unread = count;
        if (count == 0) allRead = true;
    }

    const FieldRule& field(qsizetype k) // k from 1
    {
        FieldRule& rule = fields[size_t(k - 1)];
        if (!rule.read) {
            read(rule, k);
            if (--m_unread == 0) gather();
        }
        return rule;
    }

private:
    void gather()
    {
        for (qsizetype i = 0; i < count; ++i) {
            lengths.push_back(fields[size_t(i)].length);
            if (!fields[size_t(i)].constraints.isEmpty()) checked.push_back(i);
        }
        allRead = true;
    }

    qsizetype m_unread = 0;

    void read(FieldRule& rule, qsizetype k) const
    {
        const QJsonObject def = memberObject(definitions, QString::number(k));
        rule.length = memberInteger(def, u"length");
        if (hasMember(def, u"range")) rule.argument = memberString(def, u"range");
        else if (hasMember(def, u"decdefinition")) rule.argument = memberString(def, u"decdefinition");
        if (hasMember(def, u"constraint")) rule.constraints = memberStringArray(def, u"constraint");
        rule.checks.clear();
        for (const QString& name : std::as_const(rule.constraints)) rule.checks.emplace_back(name, rule.argument);
        rule.read = true;
    }
};

struct TableRule {
    QString code;
    QByteArray utf8Code; // empty when no UTF-8 text spells the code
    bool spelledInUtf8 = false;
    bool withSerialNo = false;
    QJsonObject subTables;
    QStringList keys;
    // The keys in UTF-8 with their index; a key that does not survive the trip to UTF-8 and
    // back (a lone surrogate) equals no decoded text and is left out.
    std::vector<std::pair<QByteArray, qsizetype>> utf8Keys;
    qsizetype genericKey = -1; // "serialNo"
    std::vector<std::unique_ptr<CardRule>> cards; // parallel to keys, read on first use

    void readKeys()
    {
        keys = subTables.keys();
        cards.resize(size_t(keys.size()));
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QByteArray utf8 = keys[i].toUtf8();
            if (QString::fromUtf8(utf8) == keys[i]) utf8Keys.emplace_back(std::move(utf8), i);
        }
        genericKey = keyIndex(QStringView(u"serialNo"));
    }

    qsizetype keyIndex(QStringView key) const
    {
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return i;
        return -1;
    }

    qsizetype keyIndex(QByteArrayView key) const
    {
        for (const auto& [utf8, i] : utf8Keys)
            if (QByteArrayView(utf8) == key) return i;
        return -1;
    }

    // The line's card; null when the document has none for it.
    template <typename View>
    CardRule* card(View serial)
    {
        qsizetype i = keyIndex(serial);
        if (i < 0 && withSerialNo) {
            i = genericKey;
            if (i < 0) memberObject(subTables, u"serialNo"); // throws: the generic card is missing
        }
        if (i < 0) return nullptr;
        if (!cards[size_t(i)]) {
            auto card = std::make_unique<CardRule>();
            card->definitions = memberObject(memberObject(subTables, keys[i]), u"definitions");
            card->resize(memberCount(card->definitions));
            cards[size_t(i)] = std::move(card);
        }
        return cards[size_t(i)].get();
    }
};

// What a check has read from the document so far. Each thread of a check has its own, so
// checks share nothing but the read-only document.
class DocumentRules {
public:
    explicit DocumentRules(const QJsonObject& root) : m_tables(memberObject(root, u"tableDefinitions")) {}

    TableRule* table(QStringView code)
    {
        if (m_last && m_last->code == code) return m_last;
        for (const auto& t : m_read)
            if (t->code == code) return m_last = t.get();
        if (!hasMember(m_tables, code)) return nullptr;
        auto table = std::make_unique<TableRule>();
        const QJsonObject entry = memberObject(m_tables, code);
        table->code = code.toString();
        table->utf8Code = table->code.toUtf8();
        table->spelledInUtf8 = QString::fromUtf8(table->utf8Code) == table->code;
        table->withSerialNo = memberBool(entry, u"subTableWithSerialNo");
        table->subTables = memberObject(entry, u"subTables");
        table->readKeys();
        m_read.push_back(std::move(table));
        return m_last = m_read.back().get();
    }

    // A table named by a line's UTF-8 bytes.
    TableRule* table(QByteArrayView code)
    {
        if (m_last && m_last->spelledInUtf8 && QByteArrayView(m_last->utf8Code) == code) return m_last;
        return table(QStringView(textOfUtf8(code)));
    }

    // The table of one of the few codes a selector leads to, looked up once.
    TableRule* selected(int slot, QStringView code)
    {
        if (!m_selectedKnown[slot]) {
            m_selected[slot] = table(code);
            m_selectedKnown[slot] = true;
        }
        return m_selected[slot];
    }

private:
    QJsonObject m_tables;
    std::vector<std::unique_ptr<TableRule>> m_read;
    TableRule* m_last = nullptr;
    TableRule* m_selected[3] = {};
    bool m_selectedKnown[3] = {};
};

inline QString textOf(QStringView text)
{
    return text.toString();
}
inline QString textOf(QByteArrayView utf8)
{
    return textOfUtf8(utf8);
}

// Length in UTF-16 units, as the definitions count.
inline qsizetype unitsOf(QStringView text)
{
    return text.size();
}
inline qsizetype unitsOf(QByteArrayView utf8)
{
    return utf16Units(utf8);
}

// Whether a text's length in UTF-16 units is not `units`. UTF-8 of as many bytes has that
// length only when it is all ASCII: any other character takes more bytes than units.
inline bool lengthIsNot(QStringView text, qsizetype units)
{
    return text.size() != units;
}
inline bool lengthIsNot(QByteArrayView utf8, qsizetype units)
{
    if (utf8.size() < units) return true;
    if (utf8.size() == units) return !isAscii(utf8);
    return utf16Units(utf8) != units;
}

// Whether a value is the one ASCII character c.
inline bool isChar(QStringView value, char c)
{
    return value.size() == 1 && value[0].unicode() == char16_t(c);
}
inline bool isChar(QByteArrayView utf8, char c)
{
    return utf8.size() == 1 && utf8[0] == c;
}

class FormatCheckRun {
public:
    FormatCheckRun(const FormatCheckOptions& options, const FormatErrorCallback& onError)
        : m_options(options),
          m_checkFields(options.checkFields),
          m_selector(options.tableSelector),
          m_onError(onError),
          m_reading(options.reading)
    {
        const QStringView selector = m_selector;
        // The codes a line's table may be, by its third value (slots 1 and 2).
        m_tableCodes[0] = m_tableCodes[1] = m_tableCodes[2] = selector;
        if (selector == u"C00" || selector == u"X00") {
            const bool c = selector == u"C00";
            m_kindDecides = true;
            m_tableCodes[1] = c ? QStringView(u"C01") : QStringView(u"X01");
            m_tableCodes[2] = c ? QStringView(u"C02") : QStringView(u"X02");
        }
    }

    // `utf8` is valid UTF-8 without a leading byte-order mark. It is read a piece of whole
    // lines at a time. A file of several pieces is checked on several cores: each piece on
    // its own, then the findings put together in line order, so the report is the one a
    // single pass gives.
    int run(QByteArrayView utf8, const QJsonObject& root)
    {
        // Pieces end after any break forEachLine knows, a lone CR too.
        const std::vector<qsizetype> bounds = lineCuts(utf8, std::max<qsizetype>(m_options.pieceSize, 1), true);
        const qsizetype pieces = qsizetype(bounds.size()) - 1;
        try {
            if (pieces <= 1) {
                DocumentRules rules(root);
                checkPiece(rules, utf8, 0);
            } else {
                runPieces(utf8, root, bounds);
            }
        } catch (...) {
            settle();
            throw;
        }
        return settle();
    }

    // A file that could not be read or decoded: the layout header alone is reported.
    [[noreturn]] void failReading(const QString& message)
    {
        m_layout.prepend(kLayoutHeader);
        Report(m_layout);
        throw StreamError(message);
    }

private:
    // Checks the lines of `piece`, numbered after the `before` lines ahead of it.
    void checkPiece(DocumentRules& rules, QByteArrayView piece, qsizetype before)
    {
        if (m_reading == FormatCheckReading::DecodedText) {
            FieldSplitter splitter;
            const QString text = textOfUtf8(piece);
            forEachLine(text, [&](qsizetype n, QStringView line) { checkLine(rules, before + n, splitter.split(line)); });
            return;
        }
        forEachLineFields(piece, [&](qsizetype n, const std::vector<QByteArrayView>& fields) {
            checkLine(rules, before + n, fields);
        });
    }

    void runPieces(QByteArrayView utf8, const QJsonObject& root, const std::vector<qsizetype>& bounds)
    {
        const qsizetype pieces = qsizetype(bounds.size()) - 1;
        auto piece = [&](qsizetype i) { return utf8.sliced(bounds[size_t(i)], bounds[size_t(i) + 1] - bounds[size_t(i)]); };
        // The line numbers each piece starts after.
        std::vector<qsizetype> before(size_t(pieces) + 1, 0);
        parallelFor(pieces, [&](qsizetype i) { before[size_t(i) + 1] = countLines(piece(i)); });
        for (qsizetype i = 0; i < pieces; ++i) before[size_t(i) + 1] += before[size_t(i)];

        struct Part {
            std::unique_ptr<FormatCheckRun> run;
            std::exception_ptr failure;
        };
        std::vector<Part> parts(static_cast<size_t>(pieces));
        // Each worker takes the next piece until none is left and keeps what it read from
        // the document for all of them.
        std::atomic<qsizetype> next{0};
        const qsizetype workers = std::min<qsizetype>(pieces, std::max(1u, std::thread::hardware_concurrency()));
        parallelFor(workers, [&](qsizetype) {
            std::optional<DocumentRules> rules;
            for (qsizetype i; (i = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
                Part& part = parts[size_t(i)];
                part.run = std::make_unique<FormatCheckRun>(m_options, m_onError);
                try {
                    if (!rules) rules.emplace(root);
                    part.run->checkPiece(*rules, piece(i), before[size_t(i)]);
                } catch (...) {
                    part.failure = std::current_exception();
                }
            }
        });
        // A single pass stops at the first line that throws: what the pieces after it
        // found is never reported.
        for (Part& part : parts) {
            absorb(*part.run);
            if (part.failure) std::rethrow_exception(part.failure);
        }
    }

    void absorb(const FormatCheckRun& other)
    {
        m_structureClean = m_structureClean && other.m_structureClean;
        m_layoutClean = m_layoutClean && other.m_layoutClean;
        m_sizesClean = m_sizesClean && other.m_sizesClean;
        m_layout.append(other.m_layout);
        m_values.append(other.m_values);
    }

    // The slot of a line's table: 0 the selector itself, 1 and 2 the tables a third value of
    // "1" or "2" picks under C00 and X00.
    template <typename View>
    int tableSlot(View kind) const
    {
        if (!m_kindDecides) return 0;
        if (isChar(kind, '1')) return 1;
        if (isChar(kind, '2')) return 2;
        return 0;
    }

    // The decoded reading looks every table up by its code, the UTF-8 reading once per run.
    static TableRule* selectedTable(DocumentRules& rules, int, QStringView code, QStringView)
    {
        return rules.table(code);
    }
    static TableRule* selectedTable(DocumentRules& rules, int slot, QStringView code, QByteArrayView)
    {
        return rules.selected(slot, code);
    }

    template <typename View>
    void checkLine(DocumentRules& rules, qsizetype n, const std::vector<View>& fields)
    {
        if (fields.size() < 3) {
            structureError(QStringLiteral("第%1行, 表號, 流水號無此表定義").arg(n));
            return;
        }
        // Without a selector the table is the second value and the serial the third.
        const bool named = m_selector.isEmpty();
        const View serial = named ? fields[2] : fields[1];
        const int slot = named ? 0 : tableSlot(fields[2]);
        const auto table = [&] { return named ? textOf(fields[1]) : m_tableCodes[slot].toString(); };
        if (!named && lengthIsNot(serial, 7)) structureError(prefix(n, table(), serial) + QStringLiteral(" 流水號位數不足"));
        TableRule* tableRule = named ? rules.table(fields[1]) : selectedTable(rules, slot, m_tableCodes[slot], serial);
        CardRule* card = tableRule ? tableRule->card(serial) : nullptr;
        if (!card) {
            structureError(prefix(n, table(), serial) + QStringLiteral(" 無此表定義"));
            return;
        }
        const qsizetype count = qsizetype(fields.size());
        if (count != card->count) {
            m_structureClean = false;
            m_sizesClean = false;
            m_layout.append(prefix(n, table(), serial)
                            + QStringLiteral(": 欄位個數為:%1, 與定義的%2個欄位相異").arg(count).arg(card->count));
            qCDebug(lcFormatCheck, "Line %lld: table count = %lldPIO count = %lld, Not Match", qlonglong(n),
                    qlonglong(card->count), qlonglong(count));
            return;
        }
        if (m_checkFields) checkFields(*card, n, table, serial, fields);
    }

    // The decoded reading names each check anew, the UTF-8 reading uses the checks read once.
    static bool passes(const FieldRule& rule, qsizetype i, QStringView value)
    {
        return checkDataType(value, rule.constraints[i], rule.argument);
    }
    static bool passes(const FieldRule& rule, qsizetype i, QByteArrayView value)
    {
        return rule.checks[size_t(i)].check(value);
    }

    template <typename View, typename TableName>
    void checkFields(CardRule& card, qsizetype n, const TableName& table, View serial, const std::vector<View>& fields)
    {
        // The decoded reading goes field by field on every line.
        if (std::is_same_v<View, QByteArrayView> && card.allRead) {
            // The lists take lengths and values apart, so each can be gone through on its own.
            const View* values = fields.data();
            const qint64* lengths = card.lengths.data();
            for (qsizetype i = 0; i < card.count; ++i)
                if (values[i].size() > lengths[i]) checkLength(lengths[i], n, i + 1, table, serial, values[i]);
            for (qsizetype i : card.checked) checkValue(card.fields[size_t(i)], n, i + 1, values[i]);
            return;
        }
        // A field's definition is read when a line first reaches it, so a broken one ends the
        // check on that line, after the fields before it.
        for (qsizetype k = 1; k <= card.count; ++k) {
            const FieldRule& rule = card.field(k);
            const View value = fields[size_t(k - 1)];
            checkValue(rule, n, k, value);
            // A value has at least as many bytes as UTF-16 units: most need no count.
            if (value.size() > rule.length) checkLength(rule.length, n, k, table, serial, value);
        }
    }

    template <typename View>
    void checkValue(const FieldRule& rule, qsizetype n, qsizetype k, View value)
    {
        for (qsizetype i = 0; i < rule.constraints.size(); ++i) {
            if (passes(rule, i, value)) continue;
            if (auto message = dataTypeMessage(rule.constraints[i], textOf(value), rule.argument))
                m_values.append(QStringLiteral("         媒體檔第%1行的第%2").arg(n).arg(k) + *message);
            break;
        }
    }

    template <typename View, typename TableName>
    Q_NEVER_INLINE void checkLength(qint64 length, qsizetype n, qsizetype k, const TableName& table, View serial, View value)
    {
        const qsizetype units = unitsOf(value);
        if (units <= length) return;
        m_sizesClean = false;
        m_layout.append(prefix(n, table(), serial)
                        + QStringLiteral("的第%1欄位長度為:%2, 比定義的長度%3長").arg(k).arg(units).arg(length));
        qCDebug(lcFormatCheck, "  Field %lld is too long: def is %lld, data is %lld", qlonglong(k), qlonglong(length),
                qlonglong(units));
    }

    template <typename View>
    static QString prefix(qsizetype n, const QString& table, View serial)
    {
        return QStringLiteral("第%1行, 表號: ").arg(n) + table + QStringLiteral(", 流水號: ") + textOf(serial);
    }

    void structureError(const QString& message)
    {
        m_structureClean = false;
        m_layoutClean = false;
        m_layout.append(message);
    }

    int settle()
    {
        m_layout.prepend(kLayoutHeader);
        if (!m_structureClean) {
            Report(m_layout);
            return m_layoutClean ? kFormatFieldCount : kFormatStructure;
        }
        if (!m_checkFields) return kFormatPassed;
        if (m_sizesClean) {
            if (m_values.isEmpty()) return kFormatPassed;
            Report(framed(m_values));
            return kFormatValues;
        }
        if (!m_values.isEmpty()) m_layout.append(framed(m_values));
        Report(m_layout);
        return kFormatTooLong;
    }

    static QStringList framed(const QStringList& values)
    {
        QStringList framed;
        framed.reserve(values.size() + 2);
        framed.append(kValueHeader);
        framed.append(values);
        framed.append(QString(70, u'_'));
        return framed;
    }

    void Report(const QStringList& lines) const
    {
        if (!m_onError) return;
        QString text;
        for (const QString& line : lines) text += line + kCrLf;
        m_onError(text);
    }

    const FormatCheckOptions& m_options;
    const bool m_checkFields;
    const QStringView m_selector;
    const FormatErrorCallback& m_onError;
    const FormatCheckReading m_reading;
    bool m_kindDecides = false;
    QStringView m_tableCodes[3];
    bool m_structureClean = true;
    bool m_layoutClean = true;
    bool m_sizesClean = true;
    QStringList m_layout;
    QStringList m_values;
};

// Strict UTF-8: a byte-order mark at the start is dropped; any malformed or truncated
// sequence gives no text.
std::optional<QByteArrayView> strictUtf8(QByteArrayView bytes)
{
    if (!isValidUtf8OnCores(bytes)) return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    return bytes;
}

QString notUtf8Message(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("檔案不是有效的 UTF-8 文字");
    return QStringLiteral("檔案不是有效的 UTF-8 文字：%1").arg(name);
}

int checkText(const std::optional<QByteArrayView>& utf8, const QString& name, const QJsonObject& root,
              const FormatCheckOptions& options, const FormatErrorCallback& onError)
{
    FormatCheckRun run(options, onError);
    if (!utf8) run.failReading(notUtf8Message(name));
    return run.run(*utf8, root);
}

} // namespace

bool hasUTF8BOM(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Three bytes answer most files; a file with the mark is checked for valid UTF-8 a chunk
    // at a time instead of being decoded whole.
    if (file.read(3) != "\xEF\xBB\xBF") return false;
    QByteArray carry;
    while (true) {
        QByteArray chunk = file.read(qsizetype(1) << 16);
        const bool end = chunk.isEmpty();
        if (!carry.isEmpty()) chunk.prepend(carry);
        const qsizetype whole = end ? chunk.size() : wholeUtf8Sequences(chunk);
        if (!isValidUtf8(QByteArrayView(chunk).first(whole))) return false;
        if (end) return true;
        carry = chunk.sliced(whole);
    }
}

bool hasUTF8BOMBytes(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") && isValidUtf8OnCores(bytes);
}

int checkTextFormat(const QString& fileName, const QJsonObject* definitions, const FormatCheckOptions& options,
                    const FormatErrorCallback& onError)
{
    if (!definitions || !QFile::exists(fileName)) return kFormatPassed;
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        FormatCheckRun run(options, onError);
        run.failReading(cannotReadFileText(fileName, PathInText::AfterFullWidth));
    }
    return checkText(strictUtf8(bytes), fileName, *definitions, options, onError);
}

int checkTextFormatBytes(QByteArrayView bytes, const QJsonObject* definitions, const FormatCheckOptions& options,
                         const FormatErrorCallback& onError)
{
    return checkTextFormatBytes(bytes, QString(), definitions, options, onError);
}

int checkTextFormatBytes(QByteArrayView bytes, const QString& name, const QJsonObject* definitions,
                         const FormatCheckOptions& options, const FormatErrorCallback& onError)
{
    if (!definitions) return kFormatPassed;
    return checkText(strictUtf8(bytes), name, *definitions, options, onError);
}

} // namespace quillon
