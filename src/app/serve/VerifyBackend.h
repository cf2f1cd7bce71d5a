#pragma once
// What the service asks of the program for one upload. The command-line tool answers it
// with the same Verify flow as `quillon-cli verify`. Whatever a call writes goes into the
// request's folder, made only when a call asks for it, private to the request and removed
// with whatever it holds when the answer is made.
#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon::serve {

struct Upload {
    QByteArray body;           // the filing's bytes
    QString name;              // a plain file name; the BAN is taken from it
    std::optional<QString> van; // opens a sealed filing
};

struct VerifyReply {
    QByteArray json;       // the object `quillon-cli verify --json` prints, without its line break
    QString outcome;       // its "outcome"
    QString errorListText; // the framed error list shown, empty when there is none
    bool failed = false;   // the filing could not be read or opened (exit status 3)
};

struct PaintReply {
    std::optional<QByteArray> pdf;
    QString problem; // why there is no PDF
};

class RequestFolder;

class VerifyBackend {
public:
    virtual ~VerifyBackend() = default;
    // A fresh folder private to one request (with a trailing "/"), removed, with whatever is
    // in it, by removeRequestFolder(); empty when none can be made.
    virtual QString makeRequestFolder() = 0;
    virtual void removeRequestFolder(const QString& folder) = 0;
    // These throw std::exception when the service cannot work (no folder can be made).
    virtual VerifyReply verify(const Upload& upload, RequestFolder& folder) = 0;
    // The error-list PDF of the upload; none (with the reply's outcome) when it has no list.
    virtual PaintReply errorListPdf(const Upload& upload, RequestFolder& folder, VerifyReply& reply) = 0;
    // The forms ("label", "delivery" or "all") as one PDF.
    virtual PaintReply forms(const Upload& upload, const QString& which, RequestFolder& folder) = 0;
};

// The private folder of one request, made at the first path() and removed with the object.
class RequestFolder {
public:
    explicit RequestFolder(VerifyBackend& backend) : m_backend(backend) {}
    ~RequestFolder()
    {
        if (!m_path.isEmpty()) m_backend.removeRequestFolder(m_path);
    }
    RequestFolder(const RequestFolder&) = delete;
    RequestFolder& operator=(const RequestFolder&) = delete;

    // With a trailing "/"; empty when none can be made.
    const QString& path()
    {
        if (!m_tried) {
            m_tried = true;
            m_path = m_backend.makeRequestFolder();
        }
        return m_path;
    }

private:
    VerifyBackend& m_backend;
    QString m_path;
    bool m_tried = false;
};

} // namespace quillon::serve
