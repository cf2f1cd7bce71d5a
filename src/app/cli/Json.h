#pragma once
// A small JSON writer that keeps members in the order they are written (the report's
// members read best in the order file, ban, outcome, ...). It writes UTF-8 straight away:
// the report of a large filing is megabytes, and is printed as it is built.
#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace quillon::cli {

// Appends `text` as a JSON string in UTF-8; an unpaired surrogate becomes "?", as the
// platform's own UTF-8 encoding gives it.
void appendJsonString(QByteArray& out, QStringView text);
QByteArray jsonString(QStringView text);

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

private:
    QByteArray& member(const char* name)
    {
        m_text.append(m_text.isEmpty() ? '{' : ',').append('"').append(name).append("\":");
        return m_text;
    }

    QByteArray m_text;
};

} // namespace quillon::cli
