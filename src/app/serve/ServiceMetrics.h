#pragma once
// The service's counters, read by GET /metrics in the Prometheus text format: requests by
// route, status and outcome, their durations as a histogram per route, the requests in
// flight and the bytes received.
#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace quillon::serve {

class ServiceMetrics {
public:
    void requestStarted() { m_inFlight.fetch_add(1, std::memory_order_relaxed); }
    void requestEnded() { m_inFlight.fetch_sub(1, std::memory_order_relaxed); }
    void bytesReceived(qint64 n) { m_bytesIn.fetch_add(n, std::memory_order_relaxed); }
    // One answered request; `outcome` is the verdict's name or empty.
    void answered(const QString& route, int status, const QString& outcome, double seconds);

    int inFlight() const { return m_inFlight.load(std::memory_order_relaxed); }
    QByteArray text() const;

    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1.0,  2.5,   10.0};

private:
    struct Histogram {
        std::array<quint64, kBuckets.size()> counts{};
        quint64 count = 0;
        double sum = 0;
    };

    mutable std::mutex m_lock;
    std::map<std::tuple<QString, int, QString>, quint64> m_requests;
    std::map<QString, Histogram> m_durations;
    std::atomic<int> m_inFlight{0};
    std::atomic<qint64> m_bytesIn{0};
};

} // namespace quillon::serve
