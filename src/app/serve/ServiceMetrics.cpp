/*
 * Tallies answered requests and prints the totals as Prometheus text. answered() counts a request
 * under its route, status and outcome, and its time under the route alone. text() reads both maps
 * under the same mutex, so it never sees half of an answered() call. The in-flight and byte totals
 * are atomics outside that lock and may run slightly ahead of or behind the maps.
 */
#include "ServiceMetrics.h"

namespace quillon::serve {

void ServiceMetrics::answered(const QString& route, int status, const QString& outcome, double seconds)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_requests[{route, status, outcome}];
    Histogram& h = m_durations[route];
    // Buckets are cumulative: a time raises every bound it fits under. 0.3 s raises 0.5, 1.0, 2.5
    // and 10.0; 12 s raises none and shows only in the count, which text() prints as +Inf.
    for (size_t b = 0; b < kBuckets.size(); ++b)
        if (seconds <= kBuckets[b]) ++h.counts[b];
    ++h.count;
    h.sum += seconds;
}

QByteArray ServiceMetrics::text() const
{
    // Label values are routes and outcome names of the service's own: no escaping needed.
    QByteArray out;
    out += "# HELP quillon_requests_total Requests answered, by route, status and outcome.\n"
           "# TYPE quillon_requests_total counter\n";
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& [key, n] : m_requests) {
        const auto& [route, status, outcome] = key;
        out += "quillon_requests_total{route=\"" + route.toUtf8() + "\",status=\"" + QByteArray::number(status)
               + "\",outcome=\"" + outcome.toUtf8() + "\"} " + QByteArray::number(n) + '\n';
    }
    out += "# HELP quillon_request_duration_seconds Time from a request's headers to its answer.\n"
           "# TYPE quillon_request_duration_seconds histogram\n";
    for (const auto& [route, h] : m_durations) {
        const QByteArray r = route.toUtf8();
        for (size_t b = 0; b < kBuckets.size(); ++b)
            out += "quillon_request_duration_seconds_bucket{route=\"" + r + "\",le=\"" + QByteArray::number(kBuckets[b])
                   + "\"} " + QByteArray::number(h.counts[b]) + '\n';
        out += "quillon_request_duration_seconds_bucket{route=\"" + r + "\",le=\"+Inf\"} " + QByteArray::number(h.count)
               + '\n';
        // Nine significant digits instead of the default six, so that short requests still move a
        // large sum: 12345.678 would otherwise print as 12345.7.
        out += "quillon_request_duration_seconds_sum{route=\"" + r + "\"} " + QByteArray::number(h.sum, 'g', 9) + '\n';
        out += "quillon_request_duration_seconds_count{route=\"" + r + "\"} " + QByteArray::number(h.count) + '\n';
    }
    out += "# HELP quillon_requests_in_flight Requests being answered now.\n"
           "# TYPE quillon_requests_in_flight gauge\n"
           "quillon_requests_in_flight "
           + QByteArray::number(m_inFlight.load()) + '\n';
    out += "# HELP quillon_request_bytes_total Bytes of request bodies received.\n"
           "# TYPE quillon_request_bytes_total counter\n"
           "quillon_request_bytes_total "
           + QByteArray::number(m_bytesIn.load()) + '\n';
    return out;
}

} // namespace quillon::serve
