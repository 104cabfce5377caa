#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QColor>

/// A colour is its "#rrggbb" name; alpha is not written and an invalid colour is "#000000".
template<>
QJsonValue ToJsonConverter<QColor>::convert(const QColor& colour);
/// Every name QColor parses is accepted; anything else, a non-string included, gives an
/// invalid colour. Never fails.
template<>
QColor FromJsonConverter<QColor>::get(const QJsonValue& json);
