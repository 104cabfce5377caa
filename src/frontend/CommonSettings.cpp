#include "CommonSettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::CommonSettings>::convert(const oculon::CommonSettings& settings)
{
    return QJsonObject(
        json::JsonObjectBuilder().add(QStringLiteral("common_manual_mode_timeout"), settings.manualModeTimeout));
}

template<>
oculon::CommonSettings FromJsonConverter<oculon::CommonSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::CommonSettings settings;
    oculon::fromJson(object, "common_manual_mode_timeout", settings.manualModeTimeout);
    return settings;
}
