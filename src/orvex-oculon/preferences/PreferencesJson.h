#pragma once

#include <json/JsonParser>

#include <QJsonObject>
#include <QString>

namespace oculon {

/// The key rule of the preference files: a member that is present, whatever its value (null
/// included), replaces the field whole through the field type's reader; an absent member keeps
/// the field as it is.
template<typename T>
void readFromJson(const QJsonObject& json, const char* key, T& value)
{
    const QString name = QString::fromLatin1(key);
    if (json.contains(name))
        value = json::fromObject<T>(json, name);
}

/// A text member that is absent or null gives \a defaultValue.
inline void readFromJson(const QJsonObject& json, const char* key, QString& value, const QString& defaultValue)
{
    value = json::fromObjectWithDefault<QString>(json, QString::fromLatin1(key), defaultValue);
}

} // namespace oculon
