#pragma once

#include "core/radar/RadarWorkzone.h"

#include <TestSupport.h>

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJsonDocument>
#include <QString>

namespace radartest {

/// Runs \a action, which must throw an \a E, and returns the JSON key path the exception carries:
/// "<no key>" when it carries none, "<other>" when something else or nothing was thrown.
template<typename E, typename Action>
QString failureKey(Action&& action)
{
    const auto error = zelttest::expectThrow<E>(std::forward<Action>(action));
    if (!error)
        return QStringLiteral("<other>");
    return zelttest::errorItem<exception::json::Key>(*error).value_or(QStringLiteral("<no key>"));
}

/// Reads a T from JSON \a text and returns the key path of the \a E it must raise.
template<typename T, typename E>
QString readFailure(const QJsonObject& object)
{
    return failureKey<E>([&] { json::fromValue<T>(object); });
}

/// Writes \a value and reads it back through JSON text, as a file or a peer would.
template<typename T>
T throughText(const T& value)
{
    const QByteArray text = QJsonDocument(json::toValue(value).toObject()).toJson();
    return json::fromValue<T>(QJsonDocument::fromJson(text).object());
}

/// A zone over the given azimuth and radius intervals, with both altitudes 0.
inline oculon::RadarWorkzone::ZoneData zone(bool enabled, double azMin, double azMax, double rMin, double rMax)
{
    oculon::RadarWorkzone::ZoneData data;
    data.enabled = enabled;
    data.azimuthMin = azMin;
    data.azimuthMax = azMax;
    data.radiusMin = rMin;
    data.radiusMax = rMax;
    return data;
}

} // namespace radartest
