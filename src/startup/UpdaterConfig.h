/*
 * Lets callers read and edit the updater configuration through typed views instead of element
 * names. UpdaterConfig owns the element tree; its section getters hand out views that only point
 * into it, and list views hand out item views in turn. Macros generate the property getters and
 * setters, which go through the text, flag and attribute helpers of UpdaterConfigNode. A setter
 * changes the tree at once, and toXml writes what the tree then holds. A view must not be used
 * after its UpdaterConfig is gone.
 */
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
class UpdaterConfigNode {
public:
    // Keeps only the element's address and owns nothing. Copies of a view edit the same element,
    // and the element must outlive them all.
    explicit UpdaterConfigNode(XmlElement& e) : m_e(&e) {}
    // const covers the view, not the element: the reference allows changes even through a const
    // view. This is what lets the const operator[] of UpdaterConfigList return items that can be
    // edited.
    XmlElement& element() const { return *m_e; }

protected:
    // Names arrive as plain string literals made by the macros below, so they are converted from
    // Latin-1 here and must stay within that character set.
    QString text(const char* name) const { return m_e->childText(QString::fromLatin1(name)); }
    void setText(const char* name, const QString& v) { m_e->setChildText(QString::fromLatin1(name), v); }
    bool flag(const char* name) const { return m_e->childBool(QString::fromLatin1(name)); }
    void setFlag(const char* name, bool v) { m_e->setChildBool(QString::fromLatin1(name), v); }
    // Attributes belong to the viewed element itself, whereas text and flag work on a child
    // element of the given name.
    QString attr(const char* name) const { return m_e->attribute(QString::fromLatin1(name)); }
    void setAttr(const char* name, const QString& v) { m_e->setAttribute(QString::fromLatin1(name), v); }

private:
    XmlElement* m_e;
};

// (getter, setter, element or attribute name as the format spells it)
#define QUILLON_XML_TEXT(getter, setter, Name)                                                                                   \
    QString getter() const                                                                                                       \
    {                                                                                                                            \
        return text(#Name);                                                                                                      \
    }                                                                                                                            \
    void setter(const QString& v)                                                                                                \
    {                                                                                                                            \
        setText(#Name, v);                                                                                                       \
    }
// The yes/no form of the pair above. How a flag is spelled in the file is left to XmlElement's
// childBool and setChildBool.
#define QUILLON_XML_BOOL(getter, setter, Name)                                                                                   \
    bool getter() const                                                                                                          \
    {                                                                                                                            \
        return flag(#Name);                                                                                                      \
    }                                                                                                                            \
    void setter(bool v)                                                                                                          \
    {                                                                                                                            \
        setFlag(#Name, v);                                                                                                       \
    }
// For values kept as attributes of the element, as the check items do. Swapping this with the text
// macro would change where the value is stored and lose sight of values in existing documents.
#define QUILLON_XML_ATTR(getter, setter, Name)                                                                                   \
    QString getter() const                                                                                                       \
    {                                                                                                                            \
        return attr(#Name);                                                                                                      \
    }                                                                                                                            \
    void setter(const QString& v)                                                                                                \
    {                                                                                                                            \
        setAttr(#Name, v);                                                                                                       \
    }
// The node has no helper for yes/no attributes, so the conversion happens here; textBool and
// boolText belong together, one reading what the other writes.
#define QUILLON_XML_ATTR_BOOL(getter, setter, Name)                                                                              \
    bool getter() const                                                                                                          \
    {                                                                                                                            \
        return XmlElement::textBool(attr(#Name));                                                                                \
    }                                                                                                                            \
    void setter(bool v)                                                                                                          \
    {                                                                                                                            \
        setAttr(#Name, XmlElement::boolText(v));                                                                                 \
    }

// View of "SysInfo": identity, version and paths as child texts, plus one flag. Values are stored
// as given; the view does not check their form.
class UpdaterSysInfo : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    // The third argument becomes the element name, so id() reads the child "ID". Getter and setter
    // names can change freely, but the third argument is part of the file format.
    QUILLON_XML_TEXT(id, setID, ID)
    QUILLON_XML_TEXT(chineseName, setChineseName, ChineseName)
    QUILLON_XML_TEXT(englishName, setEnglishName, EnglishName)
    QUILLON_XML_TEXT(version, setVersion, Version)
    QUILLON_XML_TEXT(verDate, setVerDate, VerDate)
    QUILLON_XML_TEXT(exeName, setExeName, ExeName)
    QUILLON_XML_TEXT(exePath, setExePath, ExePath)
    QUILLON_XML_TEXT(docPath, setDocPath, DocPath)
    QUILLON_XML_TEXT(dbPath, setDBPath, DBPath)
    QUILLON_XML_TEXT(libPath, setLibPath, LibPath)
    QUILLON_XML_BOOL(debug, setDebug, Debug)
};

// View of "SysUpdate". Its proxyServer is a text inside this element and separate from
// UpdaterProxyServer, which views an element of its own under the root.
class UpdaterSysUpdate : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_TEXT(updateURL, setUpdateURL, UpdateURL)
    QUILLON_XML_TEXT(proxyServer, setProxyServer, ProxyServer)
    QUILLON_XML_TEXT(httpResultType, setHTTPResultType, HTTPResultType)
    QUILLON_XML_BOOL(questionTag, setQuestionTag, QuestionTag)
};

// View of "SysPublish", which has a single text child.
class UpdaterSysPublish : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_TEXT(publishURL, setPublishURL, PublishURL)
};

// View of "SetPorxyServer". regRoot and regPath are child elements here, while the same names in
// UpdaterComponentRegistration are attributes.
class UpdaterProxyServer : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_TEXT(regRoot, setRegRoot, RegRoot)
    QUILLON_XML_TEXT(regPath, setRegPath, RegPath)
};

// One "ChkDirAuth" item of chkDirAuthList. Its values are attributes, so setting them adds no
// child elements to the item.
class UpdaterFolderCheck : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_ATTR_BOOL(fatalErr, setFatalErr, FatalErr)
    QUILLON_XML_ATTR(dirPath, setDirPath, DirPath)
};

// One "ChkFileAuth" item of chkFileAuthList. Shaped like UpdaterFolderCheck, but the path
// attribute is "FilePath" instead of "DirPath".
class UpdaterFileCheck : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_ATTR_BOOL(fatalErr, setFatalErr, FatalErr)
    QUILLON_XML_ATTR(filePath, setFilePath, FilePath)
};

// One "ChkCompReg" item of chkCompRegList, pairing a component name with a root and a path, all as
// attributes.
class UpdaterComponentRegistration : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_ATTR_BOOL(fatalErr, setFatalErr, FatalErr)
    QUILLON_XML_ATTR(compName, setCompName, CompName)
    QUILLON_XML_ATTR(regRoot, setRegRoot, RegRoot)
    QUILLON_XML_ATTR(regPath, setRegPath, RegPath)
};

// One "ChkCompVer" item of chkCompVerList. compVer is plain text, so a version such as "115.00"
// keeps its zeros.
class UpdaterComponentVersion : public UpdaterConfigNode {
public:
    using UpdaterConfigNode::UpdaterConfigNode;
    QUILLON_XML_ATTR_BOOL(fatalErr, setFatalErr, FatalErr)
    QUILLON_XML_ATTR(compName, setCompName, CompName)
    QUILLON_XML_ATTR(compVer, setCompVer, CompVer)
    QUILLON_XML_ATTR(compPath, setCompPath, CompPath)
};

#undef QUILLON_XML_TEXT
#undef QUILLON_XML_BOOL
#undef QUILLON_XML_ATTR
#undef QUILLON_XML_ATTR_BOOL

// A list element of repeated items: indexed access, add and insert.
template <class Item>
class UpdaterConfigList : public UpdaterConfigNode {
public:
    // The item name is used only to create new items; existing ones are reached by position,
    // whatever they are called.
    UpdaterConfigList(XmlElement& e, QString itemName) : UpdaterConfigNode(e), m_item(std::move(itemName)) {}
    int count() const { return element().childCount(); }
    // The index goes straight to childAt, so callers keep it from 0 to count() - 1.
    Item operator[](int index) const { return Item(element().childAt(index)); }
    // The new element is in the tree as soon as this returns; the caller fills it in through the
    // returned view.
    Item add() { return Item(element().addChild(m_item)); }
    Item insert(int index) { return Item(element().insertChild(index, m_item)); }

private:
    QString m_item;
};

using UpdaterFolderCheckList = UpdaterConfigList<UpdaterFolderCheck>;
using UpdaterFileCheckList = UpdaterConfigList<UpdaterFileCheck>;
using UpdaterComponentRegistrationList = UpdaterConfigList<UpdaterComponentRegistration>;
using UpdaterComponentVersionList = UpdaterConfigList<UpdaterComponentVersion>;

// Owner of the tree. The section getters are not const because asking for a missing section adds
// it: calling sysUpdate() on a new document just to look leaves an empty "SysUpdate" in the output
// of toXml. Use root() to inspect without adding sections.
class UpdaterConfig {
public:
    UpdaterConfig() : m_root(QStringLiteral("DURUziziva")) {}
    // Takes the tree as it is. The root name is checked in parse, so a caller with its own tree
    // must see to the name itself.
    explicit UpdaterConfig(XmlElement root) : m_root(std::move(root)) {}

    UpdaterSysInfo sysInfo() { return UpdaterSysInfo(m_root.child(QStringLiteral("SysInfo"))); }
    UpdaterSysUpdate sysUpdate() { return UpdaterSysUpdate(m_root.child(QStringLiteral("SysUpdate"))); }
    UpdaterSysPublish sysPublish() { return UpdaterSysPublish(m_root.child(QStringLiteral("SysPublish"))); }
    UpdaterFolderCheckList chkDirAuthList()
    {
        // Builds the view from the list element and the name for its new items: add() on this list
        // creates a "ChkDirAuth" inside "ChkDirAuthList".
        return {m_root.child(QStringLiteral("ChkDirAuthList")), QStringLiteral("ChkDirAuth")};
    }
    UpdaterFileCheckList chkFileAuthList()
    {
        return {m_root.child(QStringLiteral("ChkFileAuthList")), QStringLiteral("ChkFileAuth")};
    }
    UpdaterComponentRegistrationList chkCompRegList()
    {
        return {m_root.child(QStringLiteral("ChkCompRegList")), QStringLiteral("ChkCompReg")};
    }
    UpdaterComponentVersionList chkCompVerList()
    {
        return {m_root.child(QStringLiteral("ChkCompVerList")), QStringLiteral("ChkCompVer")};
    }
    // A getter in spite of its name: "Set" belongs to the element name. The spelling must stay, or
    // the element in existing documents would not be found and a second one would be added.
    UpdaterProxyServer setPorxyServer() { return UpdaterProxyServer(m_root.child(QStringLiteral("SetPorxyServer"))); }

    const XmlElement& root() const { return m_root; }
    // Replaces the whole tree, so section and item views taken earlier must be fetched again.
    void clear() { m_root = XmlElement(QStringLiteral("DURUziziva")); }
    QByteArray toXml() const { return m_root.toXml(); }

    // Reads TAX.xml; nothing (and the reason) when it is not a well-formed "DURUziziva" document.
    static std::optional<UpdaterConfig> parse(const QByteArray& bytes, QString* error = nullptr);

private:
    XmlElement m_root;
};

} // namespace quillon
