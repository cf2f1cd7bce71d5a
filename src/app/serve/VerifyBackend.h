#pragma once
// What the service asks of the program for one upload. The command-line tool answers it
// with the same Verify flow as `quillon-cli verify`; tests answer it with a fake. Everything
// a call writes goes into `folder`, which is private to the request and removed after it.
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

class VerifyBackend {
public:
    virtual ~VerifyBackend() = default;
    // A fresh folder private to one request (with a trailing "/"), removed, with whatever is
    // in it, by removeRequestFolder(); empty when none can be made.
    virtual QString makeRequestFolder() = 0;
    virtual void removeRequestFolder(const QString& folder) = 0;
    virtual VerifyReply verify(const Upload& upload, const QString& folder) = 0;
    // The error-list PDF of the upload; none (with the reply's outcome) when it has no list.
    virtual PaintReply errorListPdf(const Upload& upload, const QString& folder, VerifyReply& reply) = 0;
    // The forms ("label", "delivery" or "all") as one PDF.
    virtual PaintReply forms(const Upload& upload, const QString& which, const QString& folder) = 0;
};

} // namespace quillon::serve
