#pragma once

#include "core/radar/RadarWorkzone.h"

#include <QObject>

namespace orvexcore {

class RadarPhysicalZonesSignals : public QObject
{
    Q_OBJECT

public:
    using Workzone = oculon::RadarWorkzone;

    explicit RadarPhysicalZonesSignals(QObject* parent = nullptr);

signals:
    void workzoneChanged(const Workzone& workzone);
};

} // namespace orvexcore
