/*
 * Gathers coded errors in the order they arrive and joins them into one text whose breaks are bare
 * CRs. Each new error has its code stripped of decoration and looked up in the catalog, then its
 * long message is cut into pieces before it is stored. Importing from another list goes through
 * the same add step, so its duplicate rule holds there too.
 */
#include "verify/ErrorList.h"

#include "platform/Error.h"
#include "platform/ParallelFor.h"
#include "platform/SysText.h"
#include "verify/ErrorCatalog.h"

namespace quillon {

namespace {

constexpr qsizetype kPieceWidth = 500;
const QString kPieceIndent(13, QLatin1Char(' '));
const QString kCR(QLatin1Char('\r'));

} // namespace

ErrorList::ErrorList(std::shared_ptr<const ErrorCatalog> catalog)
    : m_catalog(catalog ? std::move(catalog) : ErrorCatalog::embedded())
{}

ErrorList::~ErrorList() = default;

void ErrorList::clear()
{
    m_items.clear();
    m_fatalError = false;
}

// For " 《AQ03》 " a is 1 and b is 7, so length is 4 and mid(2, 4) gives AQ03. Without the opening
// mark or its blank a is 0, and "《AQ03》" still gives AQ03.
QString ErrorList::bareCode(const QString& text)
{
    // 1-based positions, 0 when absent.
    const qsizetype a = text.indexOf(QStringLiteral(" 《")) + 1;
    const qsizetype b = text.indexOf(QStringLiteral("》")) + 1;
    if (a < b) {
        const qsizetype length = b - a - 2;
        return length > 0 ? text.mid(a + 1, length) : QString();
    }
    // With no closing mark the whole text is the code, trimmed; a closing mark ahead of the
    // opening one gives an empty code.
    if (a == 0 || b == 0) return sysTrim(text);
    return QString();
}

// A message of 1200 characters becomes pieces of 500, 500 and 200, each ended with CR, the last
// two indented by 13 blanks. One of 500 or fewer gets no CR.
QString ErrorList::breakMessage(const QString& msg)
{
    if (msg.size() <= kPieceWidth) return msg;
    QString out;
    out.reserve(msg.size() + (msg.size() / kPieceWidth + 1) * (kPieceIndent.size() + 1));
    qsizetype pos = 0;
    bool first = true;
    while (pos < msg.size()) {
        qsizetype take = qMin(kPieceWidth, msg.size() - pos);
        // Never end a piece between the two halves of a surrogate pair.
        if (take > 1 && pos + take < msg.size() && msg.at(pos + take - 1).isHighSurrogate()) --take;
        if (!first) out += kPieceIndent;
        out += QStringView(msg).mid(pos, take);
        out += kCR;
        pos += take;
        first = false;
    }
    return out;
}

void ErrorList::add(const QString& id, const QString& msg, const QString& dtl)
{
    // Runs before the duplicate test, so an error that is then dropped as a duplicate still raises
    // the flag.
    if (m_catalog->isFatalErrorCode(bareCode(id))) m_fatalError = true;
    if (!m_canDuplicate) {
        for (const auto& item : m_items)
            if (item->code == id) return;
    }
    auto item = std::make_unique<ErrorEntry>();
    // 0205 was once split under the shared code 02##; it is reported as 0205 again.
    item->code = id == QStringLiteral(" 《02##》 ") ? QStringLiteral(" 《0205》 ") : id;
    item->message = breakMessage(msg);
    item->detail = dtl;
    m_items.push_back(std::move(item));
}

void ErrorList::inportError(const ErrorList& errors)
{
    // Copy first: `errors` may be this very list.
    std::vector<ErrorEntry> source;
    source.reserve(errors.m_items.size());
    for (const auto& item : errors.m_items) source.push_back(*item);
    for (const auto& item : source) {
        const QString code = bareCode(item.code);
        if (m_catalog->isFatalErrorCode(code)) {
            add(item.code, item.message, item.detail);
            // Recorded even when add dropped the item as a duplicate.
            m_errorListN.append(code);
        } else {
            m_fatalError = true;
            m_errorListY.append(code);
        }
    }
}

const ErrorEntry* ErrorList::itemAt(int index) const
{
    if (index < 0 || index >= count()) throw Error(QStringLiteral("陣列中不存在的引數%1").arg(index));
    // Each entry has its own allocation, so this pointer survives later additions but not clear().
    return m_items[size_t(index)].get();
}

ErrorEntry* ErrorList::entry(int index)
{
    return const_cast<ErrorEntry*>(itemAt(index));
}

const ErrorEntry* ErrorList::entry(int index) const
{
    return itemAt(index);
}

void ErrorList::setEntry(int index, const ErrorEntry& data)
{
    *entry(index) = data;
}

QString ErrorList::listText() const
{
    // One leading blank for the whole text, then per item two blanks and two CRs.
    qsizetype size = 1;
    for (const auto& item : m_items) size += item->code.size() + item->message.size() + item->detail.size() + 4;
    QString out;
    out.reserve(size);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const ErrorEntry& item = *m_items[i];
        if (i == 0) out += QLatin1Char(' ');
        out += item.code;
        out += QStringLiteral("  ");
        out += item.message;
        out += kCR;
        // A large filing's detail is megabytes of fresh memory here, touched on the cores.
        const qsizetype at = out.size();
        out.resize(at + item.detail.size());
        copyOnCores(out.data() + at, item.detail.constData(), item.detail.size() * qsizetype(sizeof(QChar)));
        out += kCR;
    }
    return out;
}

} // namespace quillon
