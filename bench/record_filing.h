#pragma once
// Synthetic filings for the record engine benchmark: a header card, then for every right
// one 01 card followed by its 02 (shareholder) cards, "|"-delimited, CR LF.
#include <QString>

namespace quillon::bench {

// Writes `lines` lines to `path`; returns the bytes written (-1 on failure).
qint64 writeFiling(const QString& path, int lines, const QByteArray& ban);

} // namespace quillon::bench
