#include "startup/XmlElement.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace quillon {
namespace {

constexpr int kMaxDepth = 64;
constexpr qsizetype kMaxBytes = 1 << 20;

} // namespace

XmlElement::XmlElement(const XmlElement& other)
    : m_name(other.m_name), m_text(other.m_text), m_attributes(other.m_attributes)
{
    for (const auto& c : other.m_children) m_children.push_back(std::make_unique<XmlElement>(*c));
}

XmlElement& XmlElement::operator=(const XmlElement& other)
{
    if (this != &other) {
        XmlElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QString XmlElement::Attribute(const QString& name) const
{
    for (const auto& [k, v] : m_attributes)
        if (k == name) return v;
    return {};
}

bool XmlElement::HasAttribute(const QString& name) const
{
    for (const auto& a : m_attributes)
        if (a.first == name) return true;
    return false;
}

void XmlElement::SetAttribute(const QString& name, const QString& value)
{
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

XmlElement& XmlElement::Child(const QString& name)
{
    for (auto& c : m_children)
        if (c->m_name == name) return *c;
    return AddChild(name);
}

const XmlElement* XmlElement::FindChild(const QString& name) const
{
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

XmlElement& XmlElement::AddChild(const QString& name)
{
    m_children.push_back(std::make_unique<XmlElement>(name));
    return *m_children.back();
}

XmlElement& XmlElement::InsertChild(int index, const QString& name)
{
    const auto pos = static_cast<size_t>(qBound(0, index, ChildCount()));
    auto it = m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(pos), std::make_unique<XmlElement>(name));
    return **it;
}

void XmlElement::Clear()
{
    m_text.clear();
    m_attributes.clear();
    m_children.clear();
}

QString XmlElement::ChildText(const QString& name) const
{
    const XmlElement* c = FindChild(name);
    return c ? c->m_text : QString();
}

bool XmlElement::TextBool(const QString& text)
{
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1");
}

bool XmlElement::ChildBool(const QString& name) const { return TextBool(ChildText(name)); }

QByteArray XmlElement::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    struct Writer {
        QXmlStreamWriter& w;
        void operator()(const XmlElement& e)
        {
            w.writeStartElement(e.m_name);
            for (const auto& [k, v] : e.m_attributes) w.writeAttribute(k, v);
            if (!e.m_text.isEmpty()) w.writeCharacters(e.m_text);
            for (const auto& c : e.m_children) (*this)(*c);
            w.writeEndElement();
        }
    };
    Writer{w}(*this);
    w.writeEndDocument();
    return out;
}

std::optional<XmlElement> XmlElement::Parse(const QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<XmlElement> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxBytes) return fail(QStringLiteral("document larger than 1 MiB"));
    QXmlStreamReader r(bytes);
    std::optional<XmlElement> root;
    std::vector<XmlElement*> stack;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (stack.size() >= static_cast<size_t>(kMaxDepth)) return fail(QStringLiteral("elements nested too deeply"));
            XmlElement* e;
            if (stack.empty()) {
                if (root) return fail(QStringLiteral("more than one root element"));
                root.emplace(r.name().toString());
                e = &*root;
            } else {
                e = &stack.back()->AddChild(r.name().toString());
            }
            for (const auto& a : r.attributes()) e->SetAttribute(a.name().toString(), a.value().toString());
            stack.push_back(e);
        } else if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty() && !r.isWhitespace()) {
            stack.back()->m_text += r.text();
        } else if (token == QXmlStreamReader::DTD) {
            return fail(QStringLiteral("document type declarations are not accepted"));
        }
    }
    if (r.hasError())
        return fail(QStringLiteral("line %1, column %2: %3").arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString()));
    if (!root) return fail(QStringLiteral("no root element"));
    return root;
}

} // namespace quillon
