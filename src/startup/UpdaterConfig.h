#pragma once
// The updater configuration document TAX.xml, root "DURUziziva", as typed views over its
// element tree. Each property getter of a child element creates it at the end of its parent
// when missing, so elements appear in the order in which they are first set; the proxy
// element is spelled "SetPorxyServer" in the format.
#include "startup/XmlElement.h"

#include <QString>

#include <optional>

namespace quillon {

// A view of one element with text children.
class TXMLNode {
public:
    explicit TXMLNode(XmlElement& e) : m_e(&e) {}
    XmlElement& Element() const { return *m_e; }

protected:
    QString text(const char* name) const { return m_e->ChildText(QString::fromLatin1(name)); }
    void setText(const char* name, const QString& v) { m_e->SetChildText(QString::fromLatin1(name), v); }
    bool flag(const char* name) const { return m_e->ChildBool(QString::fromLatin1(name)); }
    void setFlag(const char* name, bool v) { m_e->SetChildBool(QString::fromLatin1(name), v); }
    QString attr(const char* name) const { return m_e->Attribute(QString::fromLatin1(name)); }
    void setAttr(const char* name, const QString& v) { m_e->SetAttribute(QString::fromLatin1(name), v); }

private:
    XmlElement* m_e;
};

#define QUILLON_XML_TEXT(Name) \
    QString Name() const { return text(#Name); } \
    void Set##Name(const QString& v) { setText(#Name, v); }
#define QUILLON_XML_BOOL(Name) \
    bool Name() const { return flag(#Name); } \
    void Set##Name(bool v) { setFlag(#Name, v); }
#define QUILLON_XML_ATTR(Name) \
    QString Name() const { return attr(#Name); } \
    void Set##Name(const QString& v) { setAttr(#Name, v); }
#define QUILLON_XML_ATTR_BOOL(Name) \
    bool Name() const { return XmlElement::TextBool(attr(#Name)); } \
    void Set##Name(bool v) { setAttr(#Name, XmlElement::BoolText(v)); }

class TXMLSysInfoType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_TEXT(ID)
    QUILLON_XML_TEXT(ChineseName)
    QUILLON_XML_TEXT(EnglishName)
    QUILLON_XML_TEXT(Version)
    QUILLON_XML_TEXT(VerDate)
    QUILLON_XML_TEXT(ExeName)
    QUILLON_XML_TEXT(ExePath)
    QUILLON_XML_TEXT(DocPath)
    QUILLON_XML_TEXT(DBPath)
    QUILLON_XML_TEXT(LibPath)
    QUILLON_XML_BOOL(Debug)
};

class TXMLSysUpdateType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_TEXT(UpdateURL)
    QUILLON_XML_TEXT(ProxyServer)
    QUILLON_XML_TEXT(HTTPResultType)
    QUILLON_XML_BOOL(QuestionTag)
};

class TXMLSysPublishType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_TEXT(PublishURL)
};

class TXMLSetProxyServerType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_TEXT(RegRoot)
    QUILLON_XML_TEXT(RegPath)
};

class TXMLChkDirAuthType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_ATTR_BOOL(FatalErr)
    QUILLON_XML_ATTR(DirPath)
};

class TXMLChkFileAuthType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_ATTR_BOOL(FatalErr)
    QUILLON_XML_ATTR(FilePath)
};

class TXMLChkCompRegType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_ATTR_BOOL(FatalErr)
    QUILLON_XML_ATTR(CompName)
    QUILLON_XML_ATTR(RegRoot)
    QUILLON_XML_ATTR(RegPath)
};

class TXMLChkCompVerType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QUILLON_XML_ATTR_BOOL(FatalErr)
    QUILLON_XML_ATTR(CompName)
    QUILLON_XML_ATTR(CompVer)
    QUILLON_XML_ATTR(CompPath)
};

#undef QUILLON_XML_TEXT
#undef QUILLON_XML_BOOL
#undef QUILLON_XML_ATTR
#undef QUILLON_XML_ATTR_BOOL

// A list element of repeated items: indexed access, add and insert.
template <class Item>
class TXMLList : public TXMLNode {
public:
    TXMLList(XmlElement& e, QString itemName) : TXMLNode(e), m_item(std::move(itemName)) {}
    int Count() const { return Element().ChildCount(); }
    Item operator[](int index) const { return Item(Element().ChildAt(index)); }
    Item Add() { return Item(Element().AddChild(m_item)); }
    Item Insert(int index) { return Item(Element().InsertChild(index, m_item)); }

private:
    QString m_item;
};

using TXMLChkDirAuthList = TXMLList<TXMLChkDirAuthType>;
using TXMLChkFileAuthList = TXMLList<TXMLChkFileAuthType>;
using TXMLChkCompRegList = TXMLList<TXMLChkCompRegType>;
using TXMLChkCompVerList = TXMLList<TXMLChkCompVerType>;

class TXMLDURUzizivaType {
public:
    TXMLDURUzizivaType() : m_root(QStringLiteral("DURUziziva")) {}
    explicit TXMLDURUzizivaType(XmlElement root) : m_root(std::move(root)) {}

    TXMLSysInfoType SysInfo() { return TXMLSysInfoType(m_root.Child(QStringLiteral("SysInfo"))); }
    TXMLSysUpdateType SysUpdate() { return TXMLSysUpdateType(m_root.Child(QStringLiteral("SysUpdate"))); }
    TXMLSysPublishType SysPublish() { return TXMLSysPublishType(m_root.Child(QStringLiteral("SysPublish"))); }
    TXMLChkDirAuthList ChkDirAuthList() { return {m_root.Child(QStringLiteral("ChkDirAuthList")), QStringLiteral("ChkDirAuth")}; }
    TXMLChkFileAuthList ChkFileAuthList() { return {m_root.Child(QStringLiteral("ChkFileAuthList")), QStringLiteral("ChkFileAuth")}; }
    TXMLChkCompRegList ChkCompRegList() { return {m_root.Child(QStringLiteral("ChkCompRegList")), QStringLiteral("ChkCompReg")}; }
    TXMLChkCompVerList ChkCompVerList() { return {m_root.Child(QStringLiteral("ChkCompVerList")), QStringLiteral("ChkCompVer")}; }
    TXMLSetProxyServerType SetPorxyServer() { return TXMLSetProxyServerType(m_root.Child(QStringLiteral("SetPorxyServer"))); }

    const XmlElement& Root() const { return m_root; }
    void Clear() { m_root = XmlElement(QStringLiteral("DURUziziva")); }
    QByteArray ToXml() const { return m_root.ToXml(); }

    // Reads TAX.xml; nothing (and the reason) when it is not a well-formed "DURUziziva" document.
    static std::optional<TXMLDURUzizivaType> Parse(const QByteArray& bytes, QString* error = nullptr);

private:
    XmlElement m_root;
};

} // namespace quillon
