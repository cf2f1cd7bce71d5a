#pragma once
// Member lookups on the definitions document, by exact (case-sensitive) name. A missing
// member or one of another JSON type fails with a JsonError naming the member or the types.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillon {

bool HasMember(const QJsonObject& object, QStringView key);
QJsonObject MemberObject(const QJsonObject& object, QStringView key);
bool MemberBool(const QJsonObject& object, QStringView key);
qint64 MemberInteger(const QJsonObject& object, QStringView key);
QString MemberString(const QJsonObject& object, QStringView key);
QStringList MemberStringArray(const QJsonObject& object, QStringView key);
qsizetype MemberCount(const QJsonObject& object);

} // namespace quillon
