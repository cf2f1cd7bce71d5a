/*
 * Stores message texts under their IDs, reads and writes them as CSV, and looks them up along a
 * chain of managers. Each item keeps its text as separate lines, and an index leads from the
 * normalised ID to the item's position. Both loaders pass through SetMsg, which replaces a known
 * message or adds a new one. A manager without the message asks its forward manager; otherwise it
 * formats the text and lets OnGetMsg change the result.
 */
#include "startup/MarlowMessages.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/SysText.h"
#include "startup/MessageCsv.h"
#include "startup/MessageFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace quillon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// An empty text gives no lines, "a\r\nb\r\n" gives "a" and "b", and a lone line break gives one
// empty line.
QStringList splitLines(const QString& text)
{
    if (text.isEmpty()) return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString readText(const QString& fileName, TextEncoding encoding)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw StreamError(QStringLiteral("無法開啟檔案 \"%1\".").arg(fileName));
    QByteArray bytes = f.readAll();
    if (encoding == TextEncoding::Ansi) return FromAnsi(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString replaceBackslashN(QString text)
{
    // The pattern matches two typed characters, a backslash followed by n or N, which is how a
    // one-line CSV field carries a line break.
    static const QRegularExpression bn(QStringLiteral("\\\\[nN]"));
    return text.replace(bn, kCrLf);
}

} // namespace

QString TMessageItem::Text() const { return m_text.join(kCrLf); }

// Index keys and searched IDs both go through here, so " ab1 " and "AB1" name the same message.
QString TMessageItems::normalise(const QString& msgID) { return SysTrim(msgID).toUpper(); }

// The index holds positions, so it must be rebuilt after an item is added or its ID changes. A new
// text leaves it valid.
void TMessageItems::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < m_items.size(); ++i) m_index.insert(m_items[i].m_id, i);
}

int TMessageItems::IndexOf(const QString& msgID) const
{
    auto it = m_index.constFind(normalise(msgID));
    return it == m_index.cend() ? -1 : *it;
}

// The returned reference points into the list, so a later addition or Clear() can invalidate it.
TMessageItem& TMessageItems::AddItem(const QString& msgID, const QString& msgText)
{
    const QString id = normalise(msgID);
    // Checked before the append, so a duplicate leaves the list as it was.
    if (m_index.contains(id)) throw Error(QStringLiteral("MsgID=\"%1\"已經存在.").arg(id));
    TMessageItem item;
    item.m_id = id;
    item.m_text = splitLines(msgText);
    m_items.append(item);
    rebuildIndex();
    return m_items.last();
}

void TMessageItems::SetMsgID(int index, const QString& msgID)
{
    const QString id = normalise(msgID);
    // An ID that differs only in case or outer blanks is unchanged after normalising; without this
    // return the item would clash with itself below.
    if (m_items.at(index).m_id == id) return;
    if (m_index.contains(id)) throw Error(QStringLiteral("MsgID=\"%1\"已經存在.").arg(id));
    m_items[index].m_id = id;
    rebuildIndex();
}

void TMessageItems::SetText(int index, const QString& text) { m_items[index].m_text = splitLines(text); }

void TMessageItems::Clear()
{
    m_items.clear();
    m_index.clear();
}

// An unknown ID and an empty message both give empty text; lookup() therefore asks IndexOf() first
// to tell them apart.
QString TMessageItems::GetMsg(const QString& msgID) const
{
    const int i = IndexOf(msgID);
    return i < 0 ? QString() : SysTrim(m_items[i].Text());
}

void TMessageItems::SetMsg(const QString& msgID, const QString& value)
{
    const int i = IndexOf(msgID);
    if (i >= 0)
        SetText(i, value);
    else
        AddItem(msgID, value);
}

void TMessageItems::LoadFromCSVText(const QString& text)
{
    for (const QStringList& row : ParseMessageCsv(text)) {
        // A row needs an ID and a text; columns after the second are ignored.
        if (row.size() < 2) continue;
        SetMsg(SysTrim(row[0]), replaceBackslashN(row[1]));
    }
}

void TMessageItems::LoadFromCSVFile(const QString& fileName, TextEncoding encoding)
{
    LoadFromCSVText(readText(fileName, encoding));
}

void TMessageItems::LoadFromNewCSVFile(const QString& fileName, TextEncoding encoding)
{
    for (const QString& line : splitLines(readText(fileName, encoding))) {
        QStringList columns = line.split(QLatin1Char(','));
        if (columns.size() < 2) continue;
        const QString id = SysTrim(columns.takeFirst());
        // Only the first comma separates, and the rest are put back: the line M1,Hello, world
        // gives ID "M1" and text "Hello, world". Quotes and typed backslash-n sequences stay as
        // they are in this format.
        SetMsg(id, columns.join(QLatin1Char(',')));
    }
}

QByteArray TMessageItems::ToCSV(TextEncoding encoding, bool writeBOM) const
{
    QString text;
    for (const TMessageItem& item : m_items)
        for (const QString& line : item.m_text)
            text += QLatin1Char('"') + item.m_id + QStringLiteral("\",\"") + line + QLatin1Char('"') + kCrLf;
    // `writeBOM` has no effect on ANSI output.
    if (encoding == TextEncoding::Ansi) return ToAnsi(text);
    QByteArray bytes = writeBOM ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

void TMessageItems::SaveToCSVFile(const QString& fileName, TextEncoding encoding, bool writeBOM) const
{
    // QSaveFile replaces the target only at commit(), so a failed write leaves the previous file
    // intact.
    QSaveFile f(fileName);
    const QByteArray bytes = ToCSV(encoding, writeBOM);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw StreamError(QStringLiteral("無法寫入檔案 \"%1\".").arg(fileName));
}

void TMessagesManager::SetMsgForward(TMessagesManager* forward)
{
    // The walk starts at `forward` itself, so it catches a manager pointing to itself as well as
    // longer loops: with A to B to C, giving C the forward A reaches C again and throws. A loop
    // would let lookup() recurse without end. A null `forward` simply ends the chain.
    for (TMessagesManager* m = forward; m; m = m->m_forward)
        if (m == this) throw Error(QStringLiteral("不可指定已經在MsgForward列表內的元件."));
    m_forward = forward;
}

void TMessagesManager::LoadFromCSVFile(const QString& fileName, std::optional<TextEncoding> encoding)
{
    m_items.LoadFromCSVFile(fileName, encoding.value_or(TextEncoding::Utf8));
}

void TMessagesManager::LoadFromNewCSVFile(const QString& fileName, std::optional<TextEncoding> encoding)
{
    m_items.LoadFromNewCSVFile(fileName, encoding.value_or(TextEncoding::Utf8));
}

void TMessagesManager::SaveToCSVFile(const QString& fileName, std::optional<TextEncoding> encoding,
                                     bool writeBOM) const
{
    m_items.SaveToCSVFile(fileName, encoding.value_or(TextEncoding::Utf8), writeBOM);
}

QString TMessagesManager::lookup(const QString& msgID, const QVariantList* args)
{
    const QString id = SysTrim(msgID);
    if (m_items.IndexOf(id) < 0) {
        // Forwarding comes before the exception, so for an ID nobody knows, the
        // RaiseExceptionIfNotFound of the last manager in the chain decides. OnGetMsg of the
        // managers passed on the way is not called.
        if (m_forward) return args ? m_forward->GetMsg(id, *args) : m_forward->GetMsg(id);
        if (RaiseExceptionIfNotFound) throw Error(QStringLiteral("訊息MsgID=\"%1\"不存在.").arg(id));
    }
    // Also reached for an unknown ID when nothing was thrown: the text is then empty, and OnGetMsg
    // can still supply one.
    const QString text = m_items.GetMsg(id);
    // Without an argument list the text is returned unformatted; an empty list still goes through
    // FormatMessage.
    QString result = args ? FormatMessage(text, *args) : text;
    if (OnGetMsg) OnGetMsg(*this, id, text, args ? *args : QVariantList(), result);
    return result;
}

QString TMessagesManager::GetMsg(const QString& msgID) { return lookup(msgID, nullptr); }

QString TMessagesManager::GetMsg(const QString& msgID, const QVariantList& args) { return lookup(msgID, &args); }

std::optional<QStringList> TMessagesManager::GetMsgStrings(const QString& msgID) const
{
    // Looks only at this manager's own items, not along the forward chain. An absent result means
    // an unknown ID, an empty list a message without lines.
    const int i = m_items.IndexOf(msgID);
    if (i < 0) return std::nullopt;
    return m_items.GetItems(i).MsgText();
}

} // namespace quillon
