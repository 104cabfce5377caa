#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QColor>

namespace oculon {

/// The operator's choices about track traces: shown or not, how many points, which colour.
struct TracksTracesSettings
{
    bool visible = false;
    int maxCount = 4000;
    QColor color = QColor(0, 0, 0);
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::TracksTracesSettings>::convert(const oculon::TracksTracesSettings& settings);
template<>
oculon::TracksTracesSettings FromJsonConverter<oculon::TracksTracesSettings>::get(const QJsonValue& json);
