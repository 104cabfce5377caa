#pragma once

#include "core/ID.h"
#include "core/properties/Model.h"
#include "core/radar/RadarSettings.h"

#include <QJsonObject>
#include <QObject>

namespace orvexcore {

class RadarGeneralSignals : public QObject
{
    Q_OBJECT

public:
    explicit RadarGeneralSignals(QObject* parent = nullptr);

signals:
    void monitoringModeChanged(bool monitoringMode);
    void classifierChanged(const QJsonObject& params);
    void modelChanged(Model::Value model);
    void idChanged(orvexcore::ID id);
    void settingsChanged(orvexcore::RadarSettings settings);
};

} // namespace orvexcore
