#pragma once

#include <json/JsonParser>

#include <QJsonObject>
#include <QString>

namespace oculon {

/// Reads the optional member \a key of \a json into \a value: an absent or null member keeps the
/// value as it is, any other member replaces it through the value type's JSON reader (a failure
/// carries the key in its key path).
template<typename T>
void fromJson(const QJsonObject& json, const char* key, T& value)
{
    value = json::fromObjectWithDefault<T>(json, QString::fromLatin1(key), value);
}

} // namespace oculon
