#include "HttpService.h"

#include "AccessLog.h"
#include "ServicePage.h"


#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <limits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quillon::serve {
namespace {

using Clock = std::chrono::steady_clock;

// Set on the thread that answers a connection over the cap: it is refused at once.
thread_local bool t_shedding = false;

// The workers, and behind them a queue of connections waiting for one, bounded: a
// connection beyond it goes to threads that only say "busy" and close it, so that a flood
// of connections never holds the workers.
class BoundedWorkers final : public httplib::TaskQueue {
public:
    BoundedWorkers(int workers, int waiting) : m_waitingCap(size_t(waiting))
    {
        for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(m_jobs, false); });
        // An idle connection holds its thread until the keep-alive time ends: a few of them
        // say "busy" beside each other.
        for (int i = 0; i < std::max(4, workers); ++i) m_threads.emplace_back([this] { work(m_shed, true); });
    }

    void enqueue(std::function<void()> fn) override
    {
        Queue* queue;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            queue = m_jobs.waiting.size() < m_waitingCap ? &m_jobs : &m_shed;
            queue->waiting.push_back(std::move(fn));
        }
        // One thread of that queue's is woken: waking all of them for each connection costs
        // more than answering it.
        queue->wake.notify_one();
    }

    void shutdown() override
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
        }
        m_jobs.wake.notify_all();
        m_shed.wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

private:
    struct Queue {
        std::deque<std::function<void()>> waiting;
        std::condition_variable wake;
    };

    void work(Queue& queue, bool shedding)
    {
        t_shedding = shedding;
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                queue.wake.wait(lock, [&] { return !queue.waiting.empty() || m_stopping; });
                if (queue.waiting.empty()) return; // stopping, and everything queued was answered
                fn = std::move(queue.waiting.front());
                queue.waiting.pop_front();
            }
            fn();
        }
    }

    const size_t m_waitingCap;
    std::mutex m_lock;
    Queue m_jobs, m_shed;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

// The HTTP library listens with a queue of 5 waiting connections: a burst of clients beyond
// that is refused by the system and tries again only after a second. The queue is set
// anew to the system's own size once the address is bound.
class Server final : public httplib::Server {
public:
    void widenListenQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

std::string jsonText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    out += QLatin1Char('"');
    return out.toStdString();
}

void setCommonHeaders(httplib::Response& res)
{
    // Answers hold a company's findings: never kept by a cache, never taken for another type.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
}

void answerError(httplib::Response& res, int status, const QString& message)
{
    res.status = status;
    res.set_content("{\"error\":" + jsonText(message) + ",\"status\":" + std::to_string(status) + "}\n",
                    "application/json");
}

// A name the BAN is taken from: one plain file name, as a user would pick in a folder.
std::optional<QString> problemOfName(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("name is needed: the file name of the filing, such as 12345675.C01");
    if (name.toUtf8().size() > 255) return QStringLiteral("name is longer than a file name may be");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("name must be a file name");
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("name must be a file name, without folders or control characters");
    return std::nullopt;
}

// The length the client announced; 0 when it announced none (a chunked body is counted as it
// comes), and more than any limit when the header is not a number.
qint64 contentLengthOf(const httplib::Request& req)
{
    if (!req.has_header("Content-Length")) return 0;
    bool ok = false;
    const qint64 n = QByteArray::fromStdString(req.get_header_value("Content-Length")).trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : std::numeric_limits<qint64>::max();
}

enum class Wanted { Json, Text, Pdf };

Wanted wantedOf(const httplib::Request& req)
{
    // The first of the three kinds the client lists; JSON when it lists none of them.
    const std::string accept = req.get_header_value("Accept");
    const size_t json = accept.find("application/json"), text = accept.find("text/plain"),
                 pdf = accept.find("application/pdf");
    const size_t first = std::min({json, text, pdf});
    if (first == std::string::npos || first == json) return Wanted::Json;
    return first == text ? Wanted::Text : Wanted::Pdf;
}

} // namespace

struct HttpService::Impl {
    Impl(ServiceOptions options, VerifyBackend& b) : o(std::move(options)), backend(b) {}

    bool handleUpload(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
                      const QString& route, AccessEntry& entry);
    void routes();

    ServiceOptions o;
    VerifyBackend& backend;
    Server server;
    ServiceMetrics metrics;
    ServicePage page;
    std::atomic<int> verifying{0};
    std::atomic<bool> stopping{false};
    int port = -1;
};

HttpService::HttpService(ServiceOptions options, VerifyBackend& backend) : d(std::make_unique<Impl>(std::move(options), backend))
{
    const int workers = d->o.threads > 0 ? d->o.threads : std::max(1, int(std::thread::hardware_concurrency()));
    const int waiting = d->o.maxConnections > 0 ? d->o.maxConnections : 4 * workers;
    if (d->o.maxInflight <= 0) d->o.maxInflight = workers;
    d->server.new_task_queue = [workers, waiting] { return new BoundedWorkers(workers, waiting); };
    // An answer goes out in several writes: none waits for the client's acknowledgement.
    d->server.set_tcp_nodelay(true);
    d->server.set_read_timeout(d->o.readTimeoutSeconds);
    d->server.set_write_timeout(d->o.writeTimeoutSeconds);
    // One request a connection: a refused upload's body is then never read, nor taken for the
    // next request, and an idle connection never holds a worker past its answer.
    d->server.set_keep_alive_max_count(1);
    d->server.set_payload_max_length(size_t(d->o.maxBody));
    d->routes();
}

HttpService::~HttpService() = default;

ServiceMetrics& HttpService::metrics()
{
    return d->metrics;
}

bool HttpService::bind(QString* problem)
{
    const std::string host = d->o.host.toStdString();
    if (d->o.port == 0) {
        d->port = d->server.bind_to_any_port(host);
    } else if (d->server.bind_to_port(host, d->o.port)) {
        d->port = d->o.port;
    }
    if (d->port > 0) {
        d->server.widenListenQueue();
        return true;
    }
    if (problem) *problem = QStringLiteral("cannot listen on %1:%2").arg(d->o.host).arg(d->o.port);
    return false;
}

int HttpService::port() const
{
    return d->port;
}

void HttpService::run()
{
    d->server.listen_after_bind();
}

void HttpService::stop()
{
    d->stopping = true;
    d->server.stop();
}

void HttpService::Impl::routes()
{
    // Every answer is counted and logged once; a route the service does not have is named
    // by what it is, so that a scan of random paths does not grow the counters.
    struct Route {
        const char* path;
        const char* methods;
    };
    static const Route kRoutes[] = {{"/", "GET, HEAD"},
                                    {"/healthz", "GET, HEAD"},
                                    {"/metrics", "GET, HEAD"},
                                    {"/v1/verify", "POST"},
                                    {"/v1/forms", "POST"}};

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        setCommonHeaders(res);
        AccessEntry entry(metrics, req.method);
        if (t_shedding) {
            entry.route = QStringLiteral("busy");
            res.set_header("Retry-After", std::to_string(o.retryAfterSeconds));
            answerError(res, 503, QStringLiteral("the service is busy: try again shortly"));
            entry.status = 503;
            return httplib::Server::HandlerResponse::Handled;
        }
        for (const Route& r : kRoutes) {
            if (req.path != r.path) continue;
            const std::string allowed = r.methods;
            if (allowed.find(req.method) != std::string::npos) {
                entry.dismiss(); // the route's handler accounts for it
                return httplib::Server::HandlerResponse::Unhandled;
            }
            entry.route = QString::fromLatin1(r.path);
            res.set_header("Allow", allowed);
            answerError(res, 405, QStringLiteral("%1 is not allowed on %2 (allowed: %3)")
                                      .arg(QString::fromStdString(req.method), QString::fromLatin1(r.path),
                                           QString::fromStdString(allowed)));
            entry.status = 405;
            return httplib::Server::HandlerResponse::Handled;
        }
        entry.route = QStringLiteral("other");
        answerError(res, 404, QStringLiteral("no such page"));
        entry.status = 404;
        return httplib::Server::HandlerResponse::Handled;
    });

    server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        AccessEntry entry(metrics, req.method, QStringLiteral("/"));
        res.set_header("Content-Security-Policy", page.contentSecurityPolicy());
        res.set_header("X-Frame-Options", "DENY");
        res.set_content(page.html(), "text/html; charset=utf-8");
        entry.status = 200;
        entry.bytesOut = qint64(res.body.size());
    });
    server.Get("/healthz", [this](const httplib::Request& req, httplib::Response& res) {
        AccessEntry entry(metrics, req.method, QStringLiteral("/healthz"));
        if (stopping) {
            res.status = entry.status = 503;
            res.set_content("stopping\n", "text/plain");
            return;
        }
        res.set_content("ok\n", "text/plain");
        entry.status = 200;
    });
    server.Get("/metrics", [this](const httplib::Request& req, httplib::Response& res) {
        AccessEntry entry(metrics, req.method, QStringLiteral("/metrics"));
        const QByteArray text = metrics.text();
        res.set_content(text.constData(), size_t(text.size()), "text/plain; version=0.0.4; charset=utf-8");
        entry.status = 200;
    });
    for (const char* path : {"/v1/verify", "/v1/forms"}) {
        const QString route = QString::fromLatin1(path);
        server.Post(path, [this, route](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& reader) {
            AccessEntry entry(metrics, req.method, route);
            metrics.requestStarted();
            struct Ended {
                ServiceMetrics& m;
                ~Ended() { m.requestEnded(); }
            } ended{metrics};
            try {
                handleUpload(req, res, reader, route, entry);
            } catch (const std::exception&) {
                // Nothing of the filing is told: the reason stays inside the service.
                answerError(res, 500, QStringLiteral("the service could not answer this request"));
            }
            entry.status = res.status < 0 ? 200 : res.status;
            entry.bytesOut = qint64(res.body.size());
        });
    }
    // A client that says it will send a body waits for this first: a refusal saves sending it.
    server.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response&) {
        if (contentLengthOf(req) > o.maxBody) return 413;
        if (verifying.load() >= o.maxInflight) return 503;
        return 100;
    });
}

bool HttpService::Impl::handleUpload(const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader, const QString& route, AccessEntry& entry)
{
    const bool forms = route == QLatin1String("/v1/forms");
    // The body is not read when the request is refused: the connection ends after the answer.
    auto refuse = [&](int status, const QString& message) {
        answerError(res, status, message);
        return false;
    };
    const QString name = QString::fromStdString(req.get_param_value("name"));
    if (const auto problem = problemOfName(name)) return refuse(400, *problem);
    QString which;
    if (forms) {
        which = QString::fromStdString(req.get_param_value("form"));
        if (which.isEmpty()) which = QStringLiteral("all");
        if (which != QLatin1String("label") && which != QLatin1String("delivery") && which != QLatin1String("all"))
            return refuse(400, QStringLiteral("form is label, delivery or all"));
    }
    if (contentLengthOf(req) > o.maxBody)
        return refuse(413, QStringLiteral("the filing is larger than this service takes (%1 bytes)").arg(o.maxBody));
    // A place among the uploads verified at once, taken before the body is read.
    if (verifying.fetch_add(1) >= o.maxInflight) {
        verifying.fetch_sub(1);
        res.set_header("Retry-After", std::to_string(o.retryAfterSeconds));
        return refuse(503, QStringLiteral("the service is busy: try again shortly"));
    }
    struct Place {
        std::atomic<int>& n;
        ~Place() { n.fetch_sub(1); }
    } place{verifying};

    Upload upload;
    upload.name = name;
    if (req.has_header("X-Quillon-VAN")) upload.van = QString::fromStdString(req.get_header_value("X-Quillon-VAN"));
    // A body sent slower than a modem would is given up: it would hold a worker.
    const auto started = Clock::now();
    bool tooLarge = false, tooSlow = false;
    const bool read = reader([&](const char* data, size_t length) {
        if (upload.body.size() + qint64(length) > o.maxBody) {
            tooLarge = true;
            return false;
        }
        upload.body.append(data, qsizetype(length));
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (seconds > 30 && double(upload.body.size()) / seconds < 16 * 1024) {
            tooSlow = true;
            return false;
        }
        return true;
    });
    entry.bytesIn = upload.body.size();
    metrics.bytesReceived(upload.body.size());
    if (tooLarge)
        return refuse(413, QStringLiteral("the filing is larger than this service takes (%1 bytes)").arg(o.maxBody));
    if (tooSlow) return refuse(408, QStringLiteral("the filing was sent too slowly"));
    if (!read) return refuse(400, QStringLiteral("the filing was not received whole"));

    // The request's own folder, private, made only when the answer needs one; gone when the
    // answer is made, also when the client has left meanwhile.
    RequestFolder workFolder(backend);

    if (forms) {
        const PaintReply painted = backend.forms(upload, which, workFolder);
        if (!painted.pdf) {
            res.status = 422;
            answerError(res, 422, painted.problem);
            return false;
        }
        res.set_content(painted.pdf->constData(), size_t(painted.pdf->size()), "application/pdf");
        res.set_header("Content-Disposition", "attachment; filename=\"forms.pdf\"");
        return true;
    }
    const Wanted wanted = wantedOf(req);
    if (wanted == Wanted::Pdf) {
        VerifyReply reply;
        const PaintReply painted = backend.errorListPdf(upload, workFolder, reply);
        entry.outcome = reply.outcome;
        if (!painted.pdf) {
            answerError(res, reply.errorListText.isEmpty() ? 409 : 500, painted.problem);
            return false;
        }
        res.set_content(painted.pdf->constData(), size_t(painted.pdf->size()), "application/pdf");
        res.set_header("Content-Disposition", "attachment; filename=\"error-list.pdf\"");
        return true;
    }
    const VerifyReply reply = backend.verify(upload, workFolder);
    entry.outcome = reply.outcome;
    res.set_header("X-Quillon-Outcome", reply.outcome.toStdString());
    if (wanted == Wanted::Text) {
        const QByteArray text = reply.errorListText.toUtf8();
        res.set_content(text.constData(), size_t(text.size()), "text/plain; charset=utf-8");
        return true;
    }
    std::string json(reply.json.constData(), size_t(reply.json.size()));
    json += '\n';
    res.set_content(std::move(json), "application/json");
    return true;
}

} // namespace quillon::serve
