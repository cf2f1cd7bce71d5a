#pragma once
// A small JSON writer that keeps members in the order they are written (the report's
// members read best in the order file, ban, outcome, ...).
#include <QString>
#include <QStringList>

namespace quillon::cli {

QString jsonString(const QString& text);

class JsonObjectWriter {
public:
    JsonObjectWriter& add(const QString& name, const QString& value) { return raw(name, jsonString(value)); }
    JsonObjectWriter& add(const QString& name, int value) { return raw(name, QString::number(value)); }
    JsonObjectWriter& addNull(const QString& name) { return raw(name, QStringLiteral("null")); }
    JsonObjectWriter& raw(const QString& name, const QString& json)
    {
        m_members.append(jsonString(name) + QLatin1Char(':') + json);
        return *this;
    }
    QString text() const { return QLatin1Char('{') + m_members.join(QLatin1Char(',')) + QLatin1Char('}'); }

private:
    QStringList m_members;
};

} // namespace quillon::cli
