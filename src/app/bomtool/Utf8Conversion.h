#pragma once
// Rewrites a text file as UTF-8 without a byte-order mark. A file that is not valid UTF-8 is
// taken as code page 950 text; a file that is neither is left alone. The destination is
// replaced only when the whole new content has been written.
#include <QByteArray>
#include <QString>

namespace quillon {

enum class Utf8Outcome {
    Unchanged,   // already UTF-8 without a byte-order mark: copied as it is
    BomRemoved,  // UTF-8 with a byte-order mark: the mark is gone
    FromAnsi,    // code page 950 text: converted to UTF-8
    NotText,     // neither UTF-8 nor code page 950: nothing written
    ReadFailed,  // the source could not be read: nothing written
    WriteFailed, // the destination could not be written: it is as it was
};

struct Utf8Conversion {
    Utf8Outcome outcome = Utf8Outcome::NotText;
    QByteArray bytes; // the new content, for the outcomes that have one
};

// What the content of a file becomes; touches no file.
Utf8Conversion convertToUtf8(const QByteArray& content);

struct Utf8ConversionReport {
    Utf8Outcome outcome = Utf8Outcome::NotText;
    QString message; // one sentence for the user, naming the files
    bool succeeded() const
    {
        return outcome == Utf8Outcome::Unchanged || outcome == Utf8Outcome::BomRemoved || outcome == Utf8Outcome::FromAnsi;
    }
};

// Reads source, writes destination (which may be the same file).
Utf8ConversionReport convertFileToUtf8(const QString& source, const QString& destination);

} // namespace quillon
