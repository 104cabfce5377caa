#pragma once

#include <core/tracks/Track.h>

#include <QJsonArray>
#include <QJsonObject>

namespace zelttest {

/// A track of \a points points (one metre apart) with \a alarms alarm events at its first points.
orvexcore::Track makeTrack(int source, const QString& unique, const QString& unit, const QString& device,
                           double score = 0.0, int points = 1, int alarms = 0);
/// A "removetracks" message naming \a ids.
QJsonObject removeMessage(const QList<orvexcore::TrackId>& ids);

} // namespace zelttest
