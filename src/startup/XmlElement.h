#pragma once
// A small element tree for the updater configuration: elements with text or children and
// attributes, no namespaces. Asking for a child that does not exist creates it at the end of
// its parent, so elements appear in the order in which they are first set.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillon {

class XmlElement {
public:
    explicit XmlElement(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    QString attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    bool hasAttribute(const QString& name) const;

    // The first child of that name, created at the end when missing.
    XmlElement& child(const QString& name);
    const XmlElement* findChild(const QString& name) const;
    XmlElement& addChild(const QString& name);
    XmlElement& insertChild(int index, const QString& name);
    int childCount() const { return static_cast<int>(m_children.size()); }
    XmlElement& childAt(int index) { return *m_children.at(static_cast<size_t>(index)); }
    const XmlElement& childAt(int index) const { return *m_children.at(static_cast<size_t>(index)); }
    void clear();

    // Text of a child (empty when it is missing) and its setter.
    QString childText(const QString& name) const;
    void setChildText(const QString& name, const QString& value) { child(name).setText(value); }
    // Booleans are written "true" / "false".
    bool childBool(const QString& name) const;
    void setChildBool(const QString& name, bool value) { setChildText(name, boolText(value)); }

    static QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static bool textBool(const QString& text);

    // The document as UTF-8 with an XML declaration, indented.
    QByteArray toXml() const;
    // Reads a document; nothing (and the reason in `error`) when it is not well-formed, nests
    // deeper than 64 levels or is larger than 1 MiB.
    static std::optional<XmlElement> parse(const QByteArray& bytes, QString* error = nullptr);

    XmlElement(const XmlElement& other);
    XmlElement& operator=(const XmlElement& other);
    XmlElement(XmlElement&&) = default;
    XmlElement& operator=(XmlElement&&) = default;

private:
    QString m_name;
    QString m_text;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};

} // namespace quillon
