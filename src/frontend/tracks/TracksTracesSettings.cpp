#include "TracksTracesSettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::TracksTracesSettings>::convert(const oculon::TracksTracesSettings& settings)
{
    // QColor::name() drops the alpha and gives "#000000" for an invalid colour.
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("tracks_traces_visible"), settings.visible)
                           .add(QStringLiteral("tracks_traces_max_count"), settings.maxCount)
                           .add(QStringLiteral("tracks_traces_color"), settings.color.name()));
}

template<>
oculon::TracksTracesSettings FromJsonConverter<oculon::TracksTracesSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TracksTracesSettings settings;
    oculon::fromJson(object, "tracks_traces_visible", settings.visible);
    oculon::fromJson(object, "tracks_traces_max_count", settings.maxCount);
    QString colorName = settings.color.name();
    oculon::fromJson(object, "tracks_traces_color", colorName);
    // A text that names no colour gives an invalid colour, not an error.
    settings.color.setNamedColor(colorName);
    return settings;
}
