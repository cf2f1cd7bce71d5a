#include "formatdef/JsonLookup.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace quillon {

namespace {

QString TypeName(QJsonValue::Type type)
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

[[noreturn]] void WrongType(QStringView key, const QString& found, const QString& wanted)
{
    throw JsonError(QStringLiteral("JSON member \"%1\": cannot convert %2 to %3")
                        .arg(key.toString(), found, wanted));
}

QJsonValue Member(const QJsonObject& object, QStringView key, QJsonValue::Type wanted)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw JsonError(QStringLiteral("JSON member \"%1\" not found").arg(key.toString()));
    if (value.type() != wanted) WrongType(key, TypeName(value.type()), TypeName(wanted));
    return value;
}

} // namespace

bool HasMember(const QJsonObject& object, QStringView key) { return object.contains(key); }

QJsonObject MemberObject(const QJsonObject& object, QStringView key)
{
    return Member(object, key, QJsonValue::Object).toObject();
}

bool MemberBool(const QJsonObject& object, QStringView key)
{
    return Member(object, key, QJsonValue::Bool).toBool();
}

qint64 MemberInteger(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = Member(object, key, QJsonValue::Double);
    // A fraction or a number beyond 64 bits is no integer.
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
        WrongType(key, QStringLiteral("number"), QStringLiteral("integer"));
    return value.toInteger(qint64(d));
}

QString MemberString(const QJsonObject& object, QStringView key)
{
    return Member(object, key, QJsonValue::String).toString();
}

QStringList MemberStringArray(const QJsonObject& object, QStringView key)
{
    const QJsonArray array = Member(object, key, QJsonValue::Array).toArray();
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isString()) WrongType(key, QStringLiteral("array of ") + TypeName(item.type()),
                                        QStringLiteral("array of string"));
        out.append(item.toString());
    }
    return out;
}

qsizetype MemberCount(const QJsonObject& object) { return object.size(); }

} // namespace quillon
