#include "AccessLog.h"

#include <QDateTime>

#include <cstdio>

namespace quillon::serve {
AccessEntry::AccessEntry(ServiceMetrics& metrics, const std::string& method, QString r)
    : route(std::move(r)), m_metrics(metrics), m_method(method), m_start(std::chrono::steady_clock::now())
{
}

AccessEntry::~AccessEntry()
{
    if (m_dismissed) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    m_metrics.answered(route, status, outcome, seconds);
    // The method is one the HTTP library parsed; the route and outcome are the service's own
    // words, so none needs escaping. Written in one call, so lines of workers never mix.
    const QByteArray method = QByteArray::fromStdString(m_method).left(16);
    QByteArray safeMethod;
    for (const char c : method) safeMethod += (c >= 'A' && c <= 'Z') ? c : '?';
    const QByteArray line =
        "{\"time\":\"" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + "\",\"method\":\""
        + safeMethod + "\",\"route\":\"" + route.toUtf8() + "\",\"status\":" + QByteArray::number(status)
        + ",\"outcome\":\"" + outcome.toUtf8() + "\",\"bytesIn\":" + QByteArray::number(bytesIn)
        + ",\"bytesOut\":" + QByteArray::number(bytesOut) + ",\"ms\":" + QByteArray::number(seconds * 1000, 'f', 2)
        + "}\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

} // namespace quillon::serve
