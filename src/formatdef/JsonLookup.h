#pragma once
// Member lookups on the definitions document, by exact (case-sensitive) name. A missing
// member or one of another JSON type fails with a JsonError naming the member or the types.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillon {

// "object", "array", "string", "number", "boolean" or "null", as the errors name them.
QString jsonTypeName(QJsonValue::Type type);

bool hasMember(const QJsonObject& object, QStringView key);
QJsonObject memberObject(const QJsonObject& object, QStringView key);
bool memberBool(const QJsonObject& object, QStringView key);
qint64 memberInteger(const QJsonObject& object, QStringView key);
QString memberString(const QJsonObject& object, QStringView key);
QStringList memberStringArray(const QJsonObject& object, QStringView key);
qsizetype memberCount(const QJsonObject& object);

} // namespace quillon
