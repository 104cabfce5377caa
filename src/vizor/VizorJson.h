#pragma once

#include <json/JsonParser>

#include <QJsonObject>
#include <QString>

#include <type_traits>

namespace vizor {
namespace jsonfields {

/// Reads \a key into \a field, keeping the field's current value when the key is absent or null.
template<typename T>
void read(const QJsonObject& object, const QString& key, T& field)
{
    if constexpr (std::is_enum_v<T>) {
        // The groups' enumerations travel as their integers and are stored unchecked.
        field = static_cast<T>(json::fromObjectWithDefault<int>(object, key, static_cast<int>(field)));
    } else {
        field = json::fromObjectWithDefault<T>(object, key, field);
    }
}

/// An enumeration field as the JSON integer it is written as.
template<typename T>
int asInt(T value)
{
    return static_cast<int>(value);
}

} // namespace jsonfields
} // namespace vizor
