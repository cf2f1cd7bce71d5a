/*
 * Reads typed members from a JSON object and throws JsonError where Qt would silently return a
 * default. The typed getters go through member, which tests presence and then type; integers and
 * string arrays need further tests of their own, because JSON has a single number type and its
 * arrays may mix types.
 */
#include "formatdef/JsonLookup.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace quillon {

QString jsonTypeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("undefined");
}

namespace {

[[noreturn]] void wrongType(QStringView key, const QString& found, const QString& wanted)
{
    throw JsonError(QStringLiteral("JSON member \"%1\": cannot convert %2 to %3").arg(key.toString(), found, wanted));
}

QJsonValue member(const QJsonObject& object, QStringView key, QJsonValue::Type wanted)
{
    const QJsonValue value = object.value(key);
    // Tested before the type, so an absent member is reported as not found; one holding null is
    // present and fails as the wrong type.
    if (value.isUndefined()) throw JsonError(QStringLiteral("JSON member \"%1\" not found").arg(key.toString()));
    if (value.type() != wanted) wrongType(key, jsonTypeName(value.type()), jsonTypeName(wanted));
    return value;
}

} // namespace

// True for a null member too, so a typed lookup after it can still throw.
bool hasMember(const QJsonObject& object, QStringView key)
{
    return object.contains(key);
}

QJsonObject memberObject(const QJsonObject& object, QStringView key)
{
    return member(object, key, QJsonValue::Object).toObject();
}

bool memberBool(const QJsonObject& object, QStringView key)
{
    return member(object, key, QJsonValue::Bool).toBool();
}

qint64 memberInteger(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = member(object, key, QJsonValue::Double);
    // A fraction or a number beyond 64 bits is no integer.
    const double d = value.toDouble();
    // The bound lies just under 2^63 (about 9.223e18), so the cast below stays in range.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
        wrongType(key, QStringLiteral("number"), QStringLiteral("integer"));
    // Reads the stored integer rather than d, which cannot hold every integer above 2^53:
    // 9007199254740993 would come back from d as 9007199254740992.
    return value.toInteger(qint64(d));
}

QString memberString(const QJsonObject& object, QStringView key)
{
    return member(object, key, QJsonValue::String).toString();
}

QStringList memberStringArray(const QJsonObject& object, QStringView key)
{
    const QJsonArray array = member(object, key, QJsonValue::Array).toArray();
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue& item : array) {
        // One item of another type fails the whole call; an empty array gives an empty list.
        if (!item.isString())
            wrongType(key, QStringLiteral("array of ") + jsonTypeName(item.type()), QStringLiteral("array of string"));
        out.append(item.toString());
    }
    return out;
}

qsizetype memberCount(const QJsonObject& object)
{
    return object.size();
}

} // namespace quillon
