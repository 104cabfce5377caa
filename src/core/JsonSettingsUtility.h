#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvexcore {

/// Reads a settings record from \a value with its JSON converter. A conversion that fails with a
/// standard exception is logged as a warning naming \a name and yields nothing; other exceptions
/// pass. Instantiated for CameraSettings, DeviceGeneralSettings and AlarmSettings.
template<typename T>
std::optional<T> safeFromJson(const QString& name, const QJsonValue& value);

} // namespace orvexcore
