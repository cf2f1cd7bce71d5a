/*
 * Loads the built-in page once, at construction, and derives its Content-Security-Policy from the
 * same bytes, so a changed inline script or style gets its new digest without an edit here.
 */
#include "ServicePage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

// Kept outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void initServiceResources()
{
    Q_INIT_RESOURCE(ServicePage);
}

namespace quillon::serve {
namespace {

// 'sha256-…' of every element `tag` holds, as the browser hashes it: the bytes between the
// tags.
std::string digestsOf(const QByteArray& html, const QString& tag)
{
    std::string out;
    // Matches only tags without attributes; the lazy group stops at the first closing tag, so two
    // scripts give two digests.
    const QRegularExpression element(QStringLiteral("<%1>(.*?)</%1>").arg(tag),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(html);
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const QByteArray body = it.next().captured(1).toUtf8();
        out += " 'sha256-" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toBase64().toStdString() + "'";
    }
    return out;
}

} // namespace

ServicePage::ServicePage()
{
    initServiceResources();
    QFile file(QStringLiteral(":/serve/index.html"));
    QByteArray html;
    // If the resource cannot be opened, the page is empty and the policy's script and style lists
    // allow nothing.
    if (file.open(QIODevice::ReadOnly)) html = file.readAll();
    m_html = html.toStdString();
    m_policy = "default-src 'none'; script-src" + digestsOf(html, QStringLiteral("script")) + "; style-src"
               + digestsOf(html, QStringLiteral("style"))
               + "; connect-src 'self'; img-src 'self' data:; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";
}

} // namespace quillon::serve
