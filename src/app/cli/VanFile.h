#pragma once
// --van-file: the VANs of several companies, one "BAN VAN" a line, for a batch of sealed
// filings. Like a private key, the file must be readable by its owner only.
#include <QHash>
#include <QString>

#include <optional>

namespace quillon::cli {

class VanFile {
public:
    // Reads path; throws nothing: a problem is returned as one line for the user.
    std::optional<QString> load(const QString& path);

    // The VAN listed for the BAN; nothing when the file does not list it.
    std::optional<QString> vanFor(const QString& ban) const;

private:
    QHash<QString, QString> m_vans;
};

} // namespace quillon::cli
