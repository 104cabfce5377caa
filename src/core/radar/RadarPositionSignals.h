#pragma once

#include "core/radar/RadarPosition.h"

#include <QObject>

namespace orvexcore {

class RadarPositionSignals : public QObject
{
    Q_OBJECT

public:
    using Position = oculon::RadarPosition;

    explicit RadarPositionSignals(QObject* parent = nullptr);

signals:
    void positionChanged(const Position& position);
};

} // namespace orvexcore
