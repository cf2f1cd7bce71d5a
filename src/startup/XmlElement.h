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

    const QString& Name() const { return m_name; }
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    QString Attribute(const QString& name) const;
    void SetAttribute(const QString& name, const QString& value);
    bool HasAttribute(const QString& name) const;

    // The first child of that name, created at the end when missing.
    XmlElement& Child(const QString& name);
    const XmlElement* FindChild(const QString& name) const;
    XmlElement& AddChild(const QString& name);
    XmlElement& InsertChild(int index, const QString& name);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    XmlElement& ChildAt(int index) { return *m_children.at(static_cast<size_t>(index)); }
    const XmlElement& ChildAt(int index) const { return *m_children.at(static_cast<size_t>(index)); }
    void Clear();

    // Text of a child (empty when it is missing) and its setter.
    QString ChildText(const QString& name) const;
    void SetChildText(const QString& name, const QString& value) { Child(name).SetText(value); }
    // Booleans are written "true" / "false".
    bool ChildBool(const QString& name) const;
    void SetChildBool(const QString& name, bool value) { SetChildText(name, BoolText(value)); }

    static QString BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static bool TextBool(const QString& text);

    // The document as UTF-8 with an XML declaration, indented.
    QByteArray ToXml() const;
    // Reads a document; nothing (and the reason in `error`) when it is not well-formed, nests
    // deeper than 64 levels or is larger than 1 MiB.
    static std::optional<XmlElement> Parse(const QByteArray& bytes, QString* error = nullptr);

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
