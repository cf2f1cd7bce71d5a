#pragma once
// The table-definition document: which tables and cards a filing may hold, each card's fields
// with their maximum lengths and value checks. The program carries the current year's
// document as a resource; a document can also be read from a file.
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillon {

// The resource the program loads; names compare case-insensitively.
inline constexpr QStringView kDefinitionsResourceName = u"ORV_Def_114";

// Parses document bytes (a UTF-8 byte-order mark is skipped). Text that is no JSON value gives
// no document; a root that is not an object (an array, a number, a string, a boolean or null)
// throws JsonError.
std::optional<QJsonObject> parseDefinitions(QByteArrayView bytes);

// The largest definitions document read: far more than any real one (the official documents
// are some hundred kilobytes), and bounded, so that a device or a growing file is no document.
inline constexpr qint64 kLargestDefinitions = qint64(4) * 1024 * 1024;

// As ParseDefinitions on the file's bytes; a file that cannot be read, or one larger than
// kLargestDefinitions, throws IoError.
std::optional<QJsonObject> loadDefinitionsFile(const QString& path);

// As ParseDefinitions on an embedded document, found by case-insensitive name; no document
// when there is none of that name.
std::optional<QJsonObject> loadDefinitionsResource(QStringView name = kDefinitionsResourceName);

// The embedded document, loaded once for the whole program (safe from any thread).
struct SharedDefinitions {
    std::optional<QJsonObject> document;
    QString error; // the JsonError text when the root was not an object
    // Null when the program holds no document.
    const QJsonObject* get() const { return document ? &*document : nullptr; }
};
const SharedDefinitions& embeddedDefinitions();

} // namespace quillon
