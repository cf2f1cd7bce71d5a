#pragma once
// A small JSON writer that keeps members in the order they are written (the report's
// members read best in the order file, ban, outcome, ...). It writes UTF-8 straight away:
// the report of a large filing is megabytes, and is printed as it is built.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringView>

#include <functional>
#include <vector>

namespace quillon::cli {

// Appends `text` as a JSON string in UTF-8; an unpaired surrogate becomes "?", as the
// platform's own UTF-8 encoding gives it.
void appendJsonString(QByteArray& out, QStringView text);
QByteArray jsonString(QStringView text);
// The same without the quotes. A text cut between two characters gives the escaped text of
// the whole when its pieces' are joined, as long as no cut parts a surrogate pair.
void appendJsonEscaped(QByteArray& out, QStringView text);

// A JSON text of megabytes as pieces written one after the other, the large ones made on
// the cores: nothing is joined into one buffer. The pieces made later may point into texts
// that must live until they are made.
class JsonPieces {
public:
    void append(QByteArray bytes) { m_pieces.push_back(std::move(bytes)); }
    // A piece made by `make` when the pieces are built, from about `size` characters.
    void appendLater(std::function<void(QByteArray&)> make, qsizetype size);
    // `text` as a JSON string, escaped in pieces.
    void appendString(QStringView text);
    // The items of one array, made in several pieces, each item after a comma: the first
    // item of the array loses its comma when the pieces are built.
    void appendItemsLater(std::vector<std::pair<std::function<void(QByteArray&)>, qsizetype>> makers);
    // Makes the pieces still to be made and hands all of them over in order.
    QByteArrayList build();
    // Makes the pieces still to be made now when they are few (on this thread: threads do not
    // pay off for them).
    void buildIfSmall();
    // Hands the pieces to `out` in order, each as soon as it is made and those before it are
    // written, and lets go of it then: a large text is never held whole. Leaves this empty.
    void write(const std::function<void(QByteArrayView)>& out);

private:
    bool isSmall() const;
    void make(qsizetype later);
    void dropFirstCommas();
    QByteArrayList m_pieces;
    std::vector<std::pair<qsizetype, std::function<void(QByteArray&)>>> m_later;
    std::vector<std::pair<qsizetype, qsizetype>> m_itemRuns; // first piece and count
    qsizetype m_laterSize = 0;
};

class JsonObjectWriter {
public:
    // `name` is a plain ASCII member name.
    JsonObjectWriter& add(const char* name, QStringView value)
    {
        appendJsonString(member(name), value);
        return *this;
    }
    JsonObjectWriter& add(const char* name, int value)
    {
        member(name).append(QByteArray::number(value));
        return *this;
    }
    JsonObjectWriter& addNull(const char* name)
    {
        member(name).append("null");
        return *this;
    }
    JsonObjectWriter& raw(const char* name, QByteArrayView json)
    {
        member(name).append(json);
        return *this;
    }
    // Room for `size` more bytes, for a member of megabytes.
    void reserve(qsizetype size) { m_text.reserve(m_text.size() + size); }
    QByteArray text() const& { return m_text.isEmpty() ? QByteArray("{}") : m_text + '}'; }
    QByteArray text() &&
    {
        if (m_text.isEmpty()) return QByteArray("{}");
        m_text.append('}');
        return std::move(m_text);
    }
    // The members so far with the object left open: the last member's value and the
    // closing brace are written after it.
    QByteArray open() && { return m_text.isEmpty() ? QByteArray("{") : std::move(m_text); }

private:
    QByteArray& member(const char* name)
    {
        m_text.append(m_text.isEmpty() ? '{' : ',').append('"').append(name).append("\":");
        return m_text;
    }

    QByteArray m_text;
};

} // namespace quillon::cli
