#include "formatdef/FormatCheck.h"

#include "formatdef/FieldSplitter.h"
#include "formatdef/JsonLookup.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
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
};

struct CardRule {
    QJsonObject definitions;
    qsizetype count = 0;
    std::vector<FieldRule> fields;

    const FieldRule& Field(qsizetype k) // k from 1
    {
        FieldRule& rule = fields[k - 1];
        if (!rule.read) {
            const QJsonObject def = memberObject(definitions, QString::number(k));
            rule.length = memberInteger(def, u"length");
            if (hasMember(def, u"range")) rule.argument = memberString(def, u"range");
            else if (hasMember(def, u"decdefinition")) rule.argument = memberString(def, u"decdefinition");
            if (hasMember(def, u"constraint")) rule.constraints = memberStringArray(def, u"constraint");
            rule.read = true;
        }
        return rule;
    }
};

struct TableRule {
    QString code;
    bool withSerialNo = false;
    QJsonObject subTables;
    QStringList keys;
    std::vector<std::unique_ptr<CardRule>> cards; // parallel to keys, read on first use

    qsizetype keyIndex(QStringView key) const
    {
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return i;
        return -1;
    }

    // The line's card; null when the document has none for it.
    CardRule* Card(QStringView serial)
    {
        qsizetype i = keyIndex(serial);
        if (i < 0 && withSerialNo) {
            i = keyIndex(u"serialNo");
            if (i < 0) memberObject(subTables, u"serialNo"); // throws: the generic card is missing
        }
        if (i < 0) return nullptr;
        if (!cards[i]) {
            auto card = std::make_unique<CardRule>();
            card->definitions = memberObject(memberObject(subTables, keys[i]), u"definitions");
            card->count = memberCount(card->definitions);
            card->fields.resize(card->count);
            cards[i] = std::move(card);
        }
        return cards[i].get();
    }
};

// What one check has read from the document so far; lives for one call only, so checks on
// other threads share nothing but the read-only document.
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
        table->withSerialNo = memberBool(entry, u"subTableWithSerialNo");
        table->subTables = memberObject(entry, u"subTables");
        table->keys = table->subTables.keys();
        table->cards.resize(table->keys.size());
        m_read.push_back(std::move(table));
        return m_last = m_read.back().get();
    }

private:
    QJsonObject m_tables;
    std::vector<std::unique_ptr<TableRule>> m_read;
    TableRule* m_last = nullptr;
};

std::atomic<qsizetype> g_pieceSize{qsizetype(1) << 16};

class FormatCheckRun {
public:
    FormatCheckRun(bool checkFields, QStringView selector, const FormatErrorCallback& onError)
        : m_checkFields(checkFields),
          m_selector(selector),
          m_onError(onError)
    {}

    // `utf8` is valid UTF-8 without a leading byte-order mark. It is decoded a piece of whole
    // lines at a time, so the text never stands beside the whole file's bytes. A file of
    // several pieces is checked on several cores: each piece on its own, then the findings
    // put together in line order, so the report is the one a single pass gives.
    int run(QByteArrayView utf8, const QJsonObject& root)
    {
        // Pieces end after any break forEachLine knows, a lone CR too.
        const std::vector<qsizetype> bounds = lineCuts(utf8, g_pieceSize.load(std::memory_order_relaxed), true);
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
        FieldSplitter splitter;
        const QString text = textOfUtf8(piece);
        forEachLine(text, [&](qsizetype n, QStringView line) { checkLine(rules, before + n, splitter.split(line)); });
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
        parallelFor(pieces, [&](qsizetype i) {
            Part& part = parts[size_t(i)];
            part.run = std::make_unique<FormatCheckRun>(m_checkFields, m_selector, m_onError);
            try {
                DocumentRules rules(root);
                part.run->checkPiece(rules, piece(i), before[size_t(i)]);
            } catch (...) {
                part.failure = std::current_exception();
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

    void checkLine(DocumentRules& rules, qsizetype n, const std::vector<QStringView>& fields)
    {
        if (fields.size() < 3) {
            structureError(QStringLiteral("第%1行, 表號, 流水號無此表定義").arg(n));
            return;
        }
        QStringView table, serial;
        selectTable(fields, table, serial);
        if (!m_selector.isEmpty() && serial.size() != 7)
            structureError(prefix(n, table, serial) + QStringLiteral(" 流水號位數不足"));
        TableRule* tableRule = rules.table(table);
        CardRule* card = tableRule ? tableRule->Card(serial) : nullptr;
        if (!card) {
            structureError(prefix(n, table, serial) + QStringLiteral(" 無此表定義"));
            return;
        }
        const qsizetype count = qsizetype(fields.size());
        if (count != card->count) {
            m_structureClean = false;
            m_sizesClean = false;
            m_layout.append(prefix(n, table, serial)
                            + QStringLiteral(": 欄位個數為:%1, 與定義的%2個欄位相異").arg(count).arg(card->count));
            qCDebug(lcFormatCheck, "Line %lld: table count = %lldPIO count = %lld, Not Match", qlonglong(n),
                    qlonglong(card->count), qlonglong(count));
            return;
        }
        if (m_checkFields) checkFields(*card, n, table, serial, fields);
    }

    void checkFields(CardRule& card, qsizetype n, QStringView table, QStringView serial, const std::vector<QStringView>& fields)
    {
        for (qsizetype k = 1; k <= card.count; ++k) {
            const FieldRule& rule = card.Field(k);
            const QStringView value = fields[k - 1];
            for (const QString& name : rule.constraints) {
                if (checkDataType(value, name, rule.argument)) continue;
                if (auto message = dataTypeMessage(name, value, rule.argument))
                    m_values.append(QStringLiteral("         媒體檔第%1行的第%2").arg(n).arg(k) + *message);
                break;
            }
            if (value.size() > rule.length) {
                m_sizesClean = false;
                m_layout.append(
                    prefix(n, table, serial)
                    + QStringLiteral("的第%1欄位長度為:%2, 比定義的長度%3長").arg(k).arg(value.size()).arg(rule.length));
                qCDebug(lcFormatCheck, "  Field %lld is too long: def is %lld, data is %lld", qlonglong(k),
                        qlonglong(rule.length), qlonglong(value.size()));
            }
        }
    }

    void selectTable(const std::vector<QStringView>& fields, QStringView& table, QStringView& serial) const
    {
        if (m_selector.isEmpty()) {
            table = fields[1];
            serial = fields[2];
            return;
        }
        serial = fields[1];
        table = m_selector;
        if (m_selector == u"C00" || m_selector == u"X00") {
            const QStringView kind = fields[2];
            if (kind == u"1") table = m_selector == u"C00" ? QStringView(u"C01") : QStringView(u"X01");
            else if (kind == u"2") table = m_selector == u"C00" ? QStringView(u"C02") : QStringView(u"X02");
        }
    }

    static QString prefix(qsizetype n, QStringView table, QStringView serial)
    {
        return QStringLiteral("第%1行, 表號: ").arg(n) + table.toString() + QStringLiteral(", 流水號: ") + serial.toString();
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
        m_onError(nullptr, text);
    }

    const bool m_checkFields;
    const QStringView m_selector;
    const FormatErrorCallback& m_onError;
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

int checkText(const std::optional<QByteArrayView>& utf8, const QString& name, const QJsonObject& root, bool checkFields,
              QStringView selector, const FormatErrorCallback& onError)
{
    FormatCheckRun run(checkFields, selector, onError);
    if (!utf8) run.failReading(notUtf8Message(name));
    return run.run(*utf8, root);
}

} // namespace

void setFormatCheckPieceSize(qsizetype bytes)
{
    g_pieceSize.store(std::max<qsizetype>(bytes, 1));
}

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

int checkTextFormat(const QString& fileName, const QJsonObject* definitions, bool checkFields, QStringView tableSelector,
                    const FormatErrorCallback& onError)
{
    if (!definitions || !QFile::exists(fileName)) return kFormatPassed;
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        FormatCheckRun run(checkFields, tableSelector, onError);
        run.failReading(QStringLiteral("無法讀取檔案：%1").arg(fileName));
    }
    return checkText(strictUtf8(bytes), fileName, *definitions, checkFields, tableSelector, onError);
}

int checkTextFormatBytes(QByteArrayView bytes, const QJsonObject* definitions, bool checkFields, QStringView tableSelector,
                         const FormatErrorCallback& onError)
{
    return checkTextFormatBytes(bytes, QString(), definitions, checkFields, tableSelector, onError);
}

int checkTextFormatBytes(QByteArrayView bytes, const QString& name, const QJsonObject* definitions, bool checkFields,
                         QStringView tableSelector, const FormatErrorCallback& onError)
{
    if (!definitions) return kFormatPassed;
    return checkText(strictUtf8(bytes), name, *definitions, checkFields, tableSelector, onError);
}

} // namespace quillon
