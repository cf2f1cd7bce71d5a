/*
 * Holds a tree of named elements and converts it to and from XML bytes. Each element owns its
 * children through unique_ptr, so copying clones the subtree, and references to children stay
 * valid while siblings are added. parse builds the tree with a stack of open elements on top of
 * Qt's stream reader, and toXml walks it recursively in stored order.
 */
#include "startup/XmlElement.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace quillon {
namespace {

// The bound keeps the recursion of copying and writing a parsed tree shallow; trees built in code
// are not checked.
constexpr int kMaxDepth = 64;
constexpr qsizetype kMaxBytes = 1 << 20;

} // namespace

XmlElement::XmlElement(const XmlElement& other) : m_name(other.m_name), m_text(other.m_text), m_attributes(other.m_attributes)
{
    for (const auto& c : other.m_children) m_children.push_back(std::make_unique<XmlElement>(*c));
}

XmlElement& XmlElement::operator=(const XmlElement& other)
{
    if (this != &other) {
        // The copy is finished before the old children are destroyed, so assigning an element from
        // one of its own descendants works.
        XmlElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QString XmlElement::attribute(const QString& name) const
{
    for (const auto& [k, v] : m_attributes)
        if (k == name) return v;
    return {};
}

bool XmlElement::hasAttribute(const QString& name) const
{
    for (const auto& a : m_attributes)
        if (a.first == name) return true;
    return false;
}

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

XmlElement& XmlElement::child(const QString& name)
{
    for (auto& c : m_children)
        if (c->m_name == name) return *c;
    return addChild(name);
}

const XmlElement* XmlElement::findChild(const QString& name) const
{
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

XmlElement& XmlElement::addChild(const QString& name)
{
    m_children.push_back(std::make_unique<XmlElement>(name));
    return *m_children.back();
}

XmlElement& XmlElement::insertChild(int index, const QString& name)
{
    // With three children, index -1 becomes 0 and index 9 becomes 3, which appends.
    const auto pos = static_cast<size_t>(qBound(0, index, childCount()));
    auto it = m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(pos), std::make_unique<XmlElement>(name));
    return **it;
}

void XmlElement::clear()
{
    m_text.clear();
    m_attributes.clear();
    m_children.clear();
}

QString XmlElement::childText(const QString& name) const
{
    const XmlElement* c = findChild(name);
    return c ? c->m_text : QString();
}

bool XmlElement::textBool(const QString& text)
{
    // Any casing of "true" counts, and so does "1"; other text, such as "yes" or the empty text of
    // a missing child, reads false.
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1");
}

bool XmlElement::childBool(const QString& name) const
{
    return textBool(childText(name));
}

QByteArray XmlElement::toXml() const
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
            // Text goes out ahead of the children, so mixed content is regrouped: "x", a child,
            // then "y" comes back as "xy" and the child.
            if (!e.m_text.isEmpty()) w.writeCharacters(e.m_text);
            for (const auto& c : e.m_children) (*this)(*c);
            w.writeEndElement();
        }
    };
    Writer{w}(*this);
    w.writeEndDocument();
    return out;
}

std::optional<XmlElement> XmlElement::parse(const QByteArray& bytes, QString* error)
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
            // Tested before the push: with 64 elements open, the next start tag is refused.
            if (stack.size() >= static_cast<size_t>(kMaxDepth)) return fail(QStringLiteral("elements nested too deeply"));
            XmlElement* e;
            if (stack.empty()) {
                if (root) return fail(QStringLiteral("more than one root element"));
                root.emplace(r.name().toString());
                e = &*root;
            } else {
                e = &stack.back()->addChild(r.name().toString());
            }
            for (const auto& a : r.attributes()) e->setAttribute(a.name().toString(), a.value().toString());
            stack.push_back(e);
        } else if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty() && !r.isWhitespace()) {
            // Appended, because the reader may deliver one text in several tokens; whitespace-only
            // tokens, such as indentation, never get here.
            stack.back()->m_text += r.text();
        } else if (token == QXmlStreamReader::DTD) {
            // Custom entities can only be declared in a DTD, so refusing it also keeps out their
            // expansion.
            return fail(QStringLiteral("document type declarations are not accepted"));
        }
    }
    // The loop also ends on a reader error, when root may already hold part of a tree, so this
    // comes before the root test.
    if (r.hasError())
        return fail(QStringLiteral("line %1, column %2: %3").arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString()));
    if (!root) return fail(QStringLiteral("no root element"));
    return root;
}

} // namespace quillon
