#pragma once
// The verification service over HTTP: POST /v1/verify and /v1/forms, the web page at /,
// /healthz and /metrics. Requests are answered by a fixed set of workers; an upload is
// refused before its body is read when it is too large or when enough are being verified
// already, and every request works in a private folder of its own, gone when it is answered.
#include "Service.h"
#include "ServiceMetrics.h"

#include <memory>

namespace quillon::serve {

class HttpService final : public Service {
public:
    HttpService(ServiceOptions options, VerifyBackend& backend);
    ~HttpService() override;
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    bool bind(QString* problem) override;
    int port() const override;
    void run() override;
    void stop() override;

    ServiceMetrics& metrics();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quillon::serve
