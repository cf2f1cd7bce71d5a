/*
 * Keeps message texts as lists of lines under trimmed, upper-cased IDs and moves them to and from
 * CSV. Both loaders read the whole file, cut it into ID and text and hand each pair to setMsg, so
 * loading merges into what is there and a later row with the same ID wins. An index from ID to
 * position is rebuilt whenever an ID is added or changed. A table's lookup tries its own list
 * first, then passes the request along the forward chain.
 */
#include "environment/MessageTable.h"

#include "environment/MessageCsv.h"
#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"
#include "platform/MessageFormat.h"
#include "platform/OutputFile.h"
#include "platform/SysText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quillon {
namespace {

QStringList splitLines(const QString& text)
{
    if (text.isEmpty()) return {};
    // CR LF stands first so that the pair is taken as one break; with CR first, a CR LF b would
    // give an empty line between a and b.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString readText(const QString& fileName, TextEncoding encoding)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw StreamError(cannotOpenFileText(fileName));
    QByteArray bytes = f.readAll();
    if (encoding == TextEncoding::Ansi) return fromAnsi(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString replaceBackslashN(QString text)
{
    static const QRegularExpression bn(QStringLiteral("\\\\[nN]"));
    return text.replace(bn, kCrLf);
}

// A message's lines as one CSV field: backslash-n between them. Reading drops one empty line at
// the end of a text, so a message that ends in an empty line gets a break more.
QString joinedLines(const QStringList& lines)
{
    QString text = lines.join(QStringLiteral("\\n"));
    // The two lines a and empty are written as a\n\n, which splits into a, empty, empty on reading
    // and then loses the last one.
    if (!lines.isEmpty() && lines.last().isEmpty()) text += QStringLiteral("\\n");
    return text;
}

QString quoted(QString field)
{
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString Message::text() const
{
    return m_text.join(kCrLf);
}

QString MessageList::normalise(const QString& msgID)
{
    return sysTrim(msgID).toUpper();
}

void MessageList::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < m_items.size(); ++i) m_index.insert(m_items[i].m_id, i);
}

int MessageList::indexOf(const QString& msgID) const
{
    auto it = m_index.constFind(normalise(msgID));
    return it == m_index.cend() ? -1 : *it;
}

Message& MessageList::addItem(const QString& msgID, const QString& msgText)
{
    const QString id = normalise(msgID);
    // Checked before anything is appended, so a refused ID leaves the list and its index as they
    // were.
    if (m_index.contains(id)) throw Error(QStringLiteral("MsgID=\"%1\"已經存在.").arg(id));
    Message item;
    item.m_id = id;
    item.m_text = splitLines(msgText);
    m_items.append(item);
    rebuildIndex();
    return m_items.last();
}

void MessageList::setMsgID(int index, const QString& msgID)
{
    const QString id = normalise(msgID);
    // Without this return an item given its own ID again would be refused as a duplicate of
    // itself.
    if (m_items.at(index).m_id == id) return;
    if (m_index.contains(id)) throw Error(QStringLiteral("MsgID=\"%1\"已經存在.").arg(id));
    m_items[index].m_id = id;
    rebuildIndex();
}

void MessageList::setText(int index, const QString& text)
{
    m_items[index].m_text = splitLines(text);
}

void MessageList::clear()
{
    m_items.clear();
    m_index.clear();
}

QString MessageList::getMsg(const QString& msgID) const
{
    const int i = indexOf(msgID);
    return i < 0 ? QString() : sysTrim(m_items[i].text());
}

void MessageList::setMsg(const QString& msgID, const QString& value)
{
    const int i = indexOf(msgID);
    // An existing item keeps its place in the list; addItem cannot meet a duplicate here, since
    // indexOf has just missed the ID.
    if (i >= 0) setText(i, value);
    else addItem(msgID, value);
}

void MessageList::loadFromCSVText(const QString& text)
{
    for (const QStringList& row : parseMessageCsv(text)) {
        // Passes over empty lines, which arrive as one empty column; columns after the second are
        // ignored.
        if (row.size() < 2) continue;
        setMsg(sysTrim(row[0]), replaceBackslashN(row[1]));
    }
}

void MessageList::loadFromCSVFile(const QString& fileName, TextEncoding encoding)
{
    loadFromCSVText(readText(fileName, encoding));
}

// Splits at line breaks before looking at commas, so each message is a single line here, and
// quotes and backslash-n stay in it as plain characters. The row A01,x,y gives the ID A01 and the
// text x,y.
void MessageList::loadFromNewCSVFile(const QString& fileName, TextEncoding encoding)
{
    for (const QString& line : splitLines(readText(fileName, encoding))) {
        QStringList columns = line.split(QLatin1Char(','));
        if (columns.size() < 2) continue;
        const QString id = sysTrim(columns.takeFirst());
        setMsg(id, columns.join(QLatin1Char(',')));
    }
}

QByteArray MessageList::toCSV(TextEncoding encoding, bool writeBOM) const
{
    QString text;
    for (const Message& item : m_items) text += quoted(item.m_id) + QLatin1Char(',') + quoted(joinedLines(item.m_text)) + kCrLf;
    if (encoding == TextEncoding::Ansi) return toAnsi(text);
    QByteArray bytes = writeBOM ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

void MessageList::saveToCSVFile(const QString& fileName, TextEncoding encoding, bool writeBOM) const
{
    if (!writeOutputFile(fileName, toCSV(encoding, writeBOM))) throw StreamError(cannotWriteFileText(fileName));
}

void MessageTable::setMsgForward(MessageTable* forward)
{
    // The walk starts at forward itself, so a table cannot forward to itself either. Lookups
    // recurse along this chain, and an ID missing from every table would never come to an end in a
    // ring. The pointer is not owned: the forward table must live as long as it is linked here.
    for (MessageTable* m = forward; m; m = m->m_forward)
        if (m == this) throw Error(QStringLiteral("不可指定已經在MsgForward列表內的元件."));
    m_forward = forward;
}

void MessageTable::loadFromCSVFile(const QString& fileName, std::optional<TextEncoding> encoding)
{
    m_items.loadFromCSVFile(fileName, encoding.value_or(TextEncoding::Utf8));
}

void MessageTable::loadFromNewCSVFile(const QString& fileName, std::optional<TextEncoding> encoding)
{
    m_items.loadFromNewCSVFile(fileName, encoding.value_or(TextEncoding::Utf8));
}

void MessageTable::saveToCSVFile(const QString& fileName, std::optional<TextEncoding> encoding, bool writeBOM) const
{
    m_items.saveToCSVFile(fileName, encoding.value_or(TextEncoding::Utf8), writeBOM);
}

QString MessageTable::lookup(const QString& msgID, const QVariantList* args)
{
    const QString id = sysTrim(msgID);
    if (m_items.indexOf(id) < 0) {
        // The forward table does the rest: its own throwIfNotFound and onGetMsg apply, and this
        // table's event is not raised.
        if (m_forward) return args ? m_forward->getMsg(id, *args) : m_forward->getMsg(id);
        if (throwIfNotFound) throw Error(QStringLiteral("訊息MsgID=\"%1\"不存在.").arg(id));
    }
    // A missing ID that did not throw goes on as an empty text and still reaches the event, whose
    // handler can supply a result through the reference.
    const QString text = m_items.getMsg(id);
    QString result = args ? formatMessage(text, *args) : text;
    if (onGetMsg) onGetMsg(*this, id, text, args ? *args : QVariantList(), result);
    return result;
}

QString MessageTable::getMsg(const QString& msgID)
{
    return lookup(msgID, nullptr);
}

QString MessageTable::getMsg(const QString& msgID, const QVariantList& args)
{
    return lookup(msgID, &args);
}

std::optional<QStringList> MessageTable::getMsgStrings(const QString& msgID) const
{
    const int i = m_items.indexOf(msgID);
    if (i < 0) return std::nullopt;
    return m_items.getItems(i).msgText();
}

} // namespace quillon
