#pragma once

// Scenes for the fake device service (tests/support/fakedevice): one device's routes, its pushes
// of moving targets, the blank zone a test finds the map by.

#include <core/alarm/AlarmLevel.h>
#include <core/tracks/ObjectClass.h>

#include <QColor>
#include <QDateTime>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zelttest::e2e {

/// The centre of the main map's view in the scenes.
inline const QGeoCoordinate sceneCentre(55.75, 37.6);
/// The target icons' own colours (qml/icons/target_*.png) and the line of a radar's track.
inline const QColor droneRed(229, 57, 53);
inline const QColor carBlue(30, 136, 229);
inline const QColor humanOrange(251, 140, 0);
inline const QColor radarTrackGreen(0, 128, 0);

/// One target a fake device service pushes: it moves from \a from by \a step per push for
/// \a steps pushes, then stays; when \a removedAfter >= 0 it leaves ("removetracks") after that
/// many pushes. An \a alarm other than NONE comes as one alarm event with the point of push \a alarmAt, and
/// is the track's level from then on.
struct FakeTarget
{
    int source = 1;
    orvexcore::ObjectClass::Value objectClass = orvexcore::ObjectClass::UNDEFINED;
    QGeoCoordinate from;
    double stepLatitude = 0;
    double stepLongitude = 0;
    int steps = 20;
    int removedAfter = -1;
    orvexcore::AlarmLevel::Value alarm = orvexcore::AlarmLevel::NONE;
    /// The push whose point raises the alarm (the point where the target enters a zone).
    int alarmAt = 0;

    /// Where the target is after \a push pushes (the last point once it stopped).
    QGeoCoordinate at(int push) const;
};

/// The routes of a device service \a deviceId with one radar unit \a unitId.
QJsonObject fakeDeviceRoutes(const QString& deviceId, const QString& unitId);

/// \a pushes push messages of the targets of one device, each carrying what is new since the one
/// before as a device service sends it; the pushes after the last change are empty track lists.
QJsonArray fakeTrackPushes(const QString& deviceId, const QString& unitId, const QList<FakeTarget>& targets, int pushes,
                           const QDateTime& start = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC),
                           int intervalMs = 200);

/// Writes a blank zone file holding the square of \a halfSide degrees around \a centre.
void writeBlankSquare(const QString& file, const QGeoCoordinate& centre, double halfSide, const QColor& color);

} // namespace zelttest::e2e
