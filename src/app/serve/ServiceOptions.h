#pragma once
// How `quillon-cli serve` runs: where it listens and how much it takes on at once.
#include <QString>

#include <cstdint>

namespace quillon::serve {

struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    int threads = 0;        // workers answering requests; 0 = one per core
    qint64 maxBody = qint64(64) << 20;
    int maxInflight = 0;    // uploads verified at once; 0 = the workers' number
    int maxConnections = 0; // connections waiting beyond the workers; 0 = 4 per worker
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    int drainSeconds = 20; // how long a stop waits for the requests in flight
    int retryAfterSeconds = 1;
};

} // namespace quillon::serve
