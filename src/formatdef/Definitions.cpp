#include "formatdef/Definitions.h"

#include "formatdef/JsonLookup.h"
#include "platform/Error.h"
#include "platform/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

// Static libraries drop the resource initialiser unless someone refers to it; it has to be
// named outside any namespace.
static void initDefinitionsResource()
{
    Q_INIT_RESOURCE(formatdef_definitions);
}

namespace quillon {

namespace {

constexpr QStringView kResourceFolder = u":/definitions";

QString resourcePath(QStringView name)
{
    const QStringList entries = QDir(kResourceFolder.toString()).entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return kResourceFolder.toString() + u'/' + entry;
    return {};
}

[[noreturn]] void notAnObject(QJsonValue::Type root)
{
    throw JsonError(QStringLiteral("JSON document: cannot convert %1 to object").arg(jsonTypeName(root)));
}

// The type of a document that is one number, string, boolean or null: Qt's parser takes only
// an object or an array as the root, so the text is read again as the only item of an array.
std::optional<QJsonValue::Type> singleValueRoot(QByteArrayView bytes)
{
    QJsonParseError error{};
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes.toByteArray() + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) return std::nullopt;
    const QJsonValue::Type type = wrapped.array().first().type();
    if (type == QJsonValue::Array || type == QJsonValue::Object) return std::nullopt;
    return type;
}

} // namespace

std::optional<QJsonObject> parseDefinitions(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        if (const auto root = singleValueRoot(bytes)) notAnObject(*root);
        return std::nullopt;
    }
    if (!document.isObject()) notAnObject(QJsonValue::Array);
    return document.object();
}

std::optional<QJsonObject> loadDefinitionsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw IoError(cannotOpenFileText(path, PathInText::AfterFullWidth));
    // One byte more than allowed tells a file that is too large, without reading the rest.
    const QByteArray bytes = file.read(kLargestDefinitions + 1);
    if (bytes.size() > kLargestDefinitions)
        throw IoError(
            QStringLiteral("%1 is larger than %2 MiB: no table-definition document is").arg(path).arg(kLargestDefinitions >> 20));
    return parseDefinitions(bytes);
}

std::optional<QJsonObject> loadDefinitionsResource(QStringView name)
{
    static const bool registered = (initDefinitionsResource(), true);
    (void)registered;
    const QString path = resourcePath(name);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parseDefinitions(file.readAll());
}

const SharedDefinitions& embeddedDefinitions()
{
    static const SharedDefinitions shared = [] {
        SharedDefinitions loaded;
        try {
            loaded.document = loadDefinitionsResource();
        } catch (const Error& e) {
            loaded.error = e.message();
        }
        return loaded;
    }();
    return shared;
}

} // namespace quillon
