#pragma once
// The message table: message identifiers mapped to texts, loaded at start from the protected
// file "c01.dat" and saved back as CSV when the version stamp changes.
//
// CSV file: one row per message, `"ID","text"` CR LF, a double quote inside doubled and the
// lines of a message joined by backslash-n, so that what is written reads back the same. When
// reading, backslash-n (either case) in the text is a line break.
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace quillon {

enum class TextEncoding { Utf8, Ansi };

class MessageList;

class Message {
public:
    const QString& msgID() const { return m_id; }
    const QStringList& msgText() const { return m_text; }
    // The lines joined with CR LF.
    QString text() const;

private:
    friend class MessageList;
    QString m_id;
    QStringList m_text;
};

class MessageList {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    const Message& getItems(int index) const { return m_items.at(index); }

    // Adds an item; its ID is trimmed and upper-cased. Throws Error
    // `MsgID="<id>"已經存在.` when the collection holds the ID already.
    Message& addItem(const QString& msgID, const QString& msgText);
    // Renames item `index` (the same rule as AddItem).
    void setMsgID(int index, const QString& msgID);
    // Replaces the lines of item `index` by `text` split at its line breaks.
    void setText(int index, const QString& text);
    void clear();

    // The position of the ID (trimmed, any case), or -1.
    int indexOf(const QString& msgID) const;
    // The item's lines joined with CR LF and trimmed, or an empty text.
    QString getMsg(const QString& msgID) const;
    // Replaces the text of an existing item or adds a new one.
    void setMsg(const QString& msgID, const QString& value);

    void loadFromCSVFile(const QString& fileName, TextEncoding encoding = TextEncoding::Utf8);
    void loadFromCSVText(const QString& text);
    // Comma-separated rows whose columns from the second on, joined by commas, are the text.
    void loadFromNewCSVFile(const QString& fileName, TextEncoding encoding = TextEncoding::Utf8);
    // Written in UTF-8 unless asked otherwise: the table is read back as UTF-8 at every start,
    // and any other encoding would garble its Chinese texts there.
    void saveToCSVFile(const QString& fileName, TextEncoding encoding = TextEncoding::Utf8, bool writeBOM = false) const;
    QByteArray toCSV(TextEncoding encoding = TextEncoding::Utf8, bool writeBOM = false) const;

private:
    void rebuildIndex();
    static QString normalise(const QString& msgID);
    QList<Message> m_items;
    QMultiMap<QString, int> m_index; // upper-cased ID -> position; duplicates allowed
};

class MessageTable {
public:
    using GetMsgEvent = std::function<void(MessageTable& sender, const QString& msgID, const QString& msgText,
                                           const QVariantList& args, QString& outputMsgText)>;

    MessageList& msgItems() { return m_items; }
    const MessageList& msgItems() const { return m_items; }

    MessageTable* msgForward() const { return m_forward; }
    // Throws Error "不可指定已經在MsgForward列表內的元件." when `forward`'s chain holds this one.
    void setMsgForward(MessageTable* forward);

    bool throwIfNotFound = false;
    QStringList description;
    GetMsgEvent onGetMsg;

    void clear() { m_items.clear(); }
    void loadFromCSVFile(const QString& fileName, std::optional<TextEncoding> encoding = std::nullopt);
    void loadFromNewCSVFile(const QString& fileName, std::optional<TextEncoding> encoding = std::nullopt);
    void saveToCSVFile(const QString& fileName, std::optional<TextEncoding> encoding = std::nullopt, bool writeBOM = false) const;

    // Lookup with forwarding, formatting and the onGetMsg event. A missing ID gives an empty
    // text, or throws Error `訊息MsgID="<id>"不存在.` with RaiseExceptionIfNotFound.
    QString getMsg(const QString& msgID);
    QString getMsg(const QString& msgID, const QVariantList& args);
    // The plain lookup: no forwarding, no error, no formatting, no event.
    QString getMsgText(const QString& msgID) const { return m_items.getMsg(msgID); }
    void setMsgText(const QString& msgID, const QString& value) { m_items.setMsg(msgID, value); }
    // The item's lines, or nothing when the ID is missing.
    std::optional<QStringList> getMsgStrings(const QString& msgID) const;

private:
    QString lookup(const QString& msgID, const QVariantList* args);
    MessageList m_items;
    MessageTable* m_forward = nullptr;
};

} // namespace quillon
