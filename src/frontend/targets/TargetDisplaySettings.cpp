#include "TargetDisplaySettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::TargetDisplaySettings>::convert(const oculon::TargetDisplaySettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("target_display_priority_mode"), settings.priorityMode)
                           .add(QStringLiteral("target_display_priority_count"), settings.priorityCount)
                           .add(QStringLiteral("target_display_info_highlight"), settings.infoHighlight)
                           .add(QStringLiteral("target_display_track_highlight"), settings.trackHighlight));
}

template<>
oculon::TargetDisplaySettings FromJsonConverter<oculon::TargetDisplaySettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TargetDisplaySettings settings;
    oculon::fromJson(object, "target_display_priority_mode", settings.priorityMode);
    oculon::fromJson(object, "target_display_priority_count", settings.priorityCount);
    oculon::fromJson(object, "target_display_info_highlight", settings.infoHighlight);
    oculon::fromJson(object, "target_display_track_highlight", settings.trackHighlight);
    return settings;
}
