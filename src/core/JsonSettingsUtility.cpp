#include "core/JsonSettingsUtility.h"

#include "core/alarm/AlarmSettings.h"
#include "core/camera/CameraSettings.h"
#include "core/devices/DeviceGeneralSettings.h"

#include <json/JsonParser>
#include <log/Log2>

#include <exception>

namespace orvexcore {

template<typename T>
std::optional<T> safeFromJson(const QString& name, const QJsonValue& value)
{
    try {
        return FromJsonConverter<T, T>::get(value);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Unable to read " << name << " from json: " << error.what();
        return std::nullopt;
    }
}

template std::optional<CameraSettings> safeFromJson<CameraSettings>(const QString&, const QJsonValue&);
template std::optional<DeviceGeneralSettings> safeFromJson<DeviceGeneralSettings>(const QString&, const QJsonValue&);
template std::optional<AlarmSettings> safeFromJson<AlarmSettings>(const QString&, const QJsonValue&);

} // namespace orvexcore
