#pragma once

#include "core/tracks/RawTrackPoint.h"

#include <QObject>

namespace orvexcore {

/// Announces raw track points as they arrive.
class TrackPointsSignals : public QObject
{
    Q_OBJECT

public:
    using TrackPointList = RawTrackPointList;

    explicit TrackPointsSignals(QObject* parent);
    ~TrackPointsSignals() override;

signals:
    void trackPointsReceived(const TrackPointList& points);
};

} // namespace orvexcore
