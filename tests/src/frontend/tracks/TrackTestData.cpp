#include "TrackTestData.h"

#include <json/JsonComposer>

namespace zelttest {

orvexcore::Track makeTrack(int source, const QString& unique, const QString& unit, const QString& device, double score,
                           int points, int alarms)
{
    orvexcore::Track track;
    track.id.source = source;
    track.id.unique = unique;
    track.id.unit = unit;
    track.id.device = device;
    track.priorityScore = score;
    for (int i = 0; i < points; ++i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.0 + i * 1e-5, 37.0);
        track.points.append(point);
    }
    for (int i = 0; i < alarms; ++i) {
        orvexcore::AlarmEvent event;
        event.pointIndex = i;
        event.currentLevel = orvexcore::AlarmLevel::HIGH;
        track.alarmEvents.append(event);
    }
    return track;
}

QJsonObject removeMessage(const QList<orvexcore::TrackId>& ids)
{
    QJsonArray array;
    for (const auto& id : ids)
        array.append(json::toValue(id));
    return QJsonObject {{"type", "removetracks"}, {"tracks", array}};
}

} // namespace zelttest
