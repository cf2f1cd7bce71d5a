#pragma once
// One request's line in the access log and its count in the metrics, written when the
// answer is made. The line is JSON on standard error: the time, the method, the route, the
// status, the verdict, the bytes in and out and the duration. No VAN, no file name and
// nothing of a filing's contents ever goes into it.
#include "ServiceMetrics.h"

#include <QString>

#include <chrono>
#include <string>

namespace quillon::serve {

class AccessEntry {
public:
    AccessEntry(ServiceMetrics& metrics, const std::string& method, QString route = QString());
    ~AccessEntry();
    AccessEntry(const AccessEntry&) = delete;
    AccessEntry& operator=(const AccessEntry&) = delete;

    // Another entry accounts for the request.
    void dismiss() { m_dismissed = true; }

    QString route;
    int status = 0;
    QString outcome;
    qint64 bytesIn = 0;
    qint64 bytesOut = 0;

private:
    ServiceMetrics& m_metrics;
    std::string m_method;
    std::chrono::steady_clock::time_point m_start;
    bool m_dismissed = false;
};

} // namespace quillon::serve
