#include "FakeSiteScenes.h"

#include <core/tracks/Track.h>
#include <core/zones/GeoZone.h>
#include <core/zones/GeoZoneStorage.h>

#include <json/JsonComposer>

#include <QGeoPolygon>

#include <memory>

namespace zelttest::e2e {

QGeoCoordinate FakeTarget::at(int push) const
{
    const int moved = std::min(push, steps - 1);
    return QGeoCoordinate(from.latitude() + moved * stepLatitude, from.longitude() + moved * stepLongitude,
                          from.altitude());
}

QJsonObject fakeDeviceRoutes(const QString& deviceId, const QString& unitId)
{
    return QJsonObject {
        {"device/get_device_id", QJsonObject {{"id", deviceId}}},
        {"device/get_service_settings", QJsonObject {}},
        {"device/get_unit_info_list",
         QJsonObject {{"info", QJsonArray {QJsonObject {{"type", "RADAR"}, {"model", "TQ-210"}, {"id", unitId}}}}}},
    };
}

QJsonArray fakeTrackPushes(const QString& deviceId, const QString& unitId, const QList<FakeTarget>& targets, int pushes,
                           const QDateTime& start, int intervalMs)
{
    QJsonArray messages;
    for (int push = 0; push < pushes; ++push) {
        QJsonArray tracks;
        QJsonArray removed;
        for (const FakeTarget& target : targets) {
            orvexcore::Track track;
            track.id = {target.source, QStringLiteral("u%1").arg(target.source), unitId, deviceId};
            if (target.removedAfter >= 0 && push == target.removedAfter)
                removed.append(json::toValue(track.id));
            if (push >= target.steps || (target.removedAfter >= 0 && push >= target.removedAfter))
                continue;
            orvexcore::TrackPoint point;
            point.coord = target.at(push);
            point.timestamp = start.addMSecs(qint64(intervalMs) * push);
            track.points.append(point);
            track.objectClass = target.objectClass;
            track.alarmLevel = push >= target.alarmAt ? target.alarm : orvexcore::AlarmLevel::NONE;
            if (push == target.alarmAt && target.alarm != orvexcore::AlarmLevel::NONE) {
                orvexcore::AlarmEvent event;
                event.pointIndex = 0;
                event.previousLevel = orvexcore::AlarmLevel::NONE;
                event.currentLevel = target.alarm;
                event.timestamp = point.timestamp;
                event.priorityScore = 0.5;
                event.objectClass = target.objectClass;
                track.alarmEvents.append(event);
            }
            tracks.append(json::toValue(track));
        }
        if (!removed.isEmpty())
            messages.append(QJsonObject {{"type", "removetracks"}, {"tracks", removed}});
        else
            messages.append(QJsonObject {{"type", "tracks"}, {"tracks", tracks}});
    }
    return messages;
}

void writeBlankSquare(const QString& file, const QGeoCoordinate& centre, double halfSide, const QColor& color)
{
    oculon::BlankZoneStorage storage(file);
    auto zones = std::make_shared<oculon::BlankZoneList>();
    QGeoPolygon area;
    for (const auto& corner : {QGeoCoordinate(centre.latitude() + halfSide, centre.longitude() - halfSide),
                               QGeoCoordinate(centre.latitude() + halfSide, centre.longitude() + halfSide),
                               QGeoCoordinate(centre.latitude() - halfSide, centre.longitude() + halfSide),
                               QGeoCoordinate(centre.latitude() - halfSide, centre.longitude() - halfSide)})
        area.addCoordinate(corner);
    zones->append(area, color);
    storage.setZones(zones);
}

} // namespace zelttest::e2e
