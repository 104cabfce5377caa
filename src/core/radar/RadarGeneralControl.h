#pragma once

#include "core/radar/RadarGeneralSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// Model, identifier, monitoring mode, the whole settings record and the target classifier.
class RadarGeneralControl
{
public:
    using Settings = RadarSettings;
    using GeneralSignalsPin = gsl::not_null<const RadarGeneralSignals*>;

    virtual ~RadarGeneralControl() = default;
    virtual void setModel(Model::Value model) = 0;
    virtual Model::Value model() const = 0;
    virtual ID id() const = 0;
    virtual void setMonitoringMode(bool enabled) = 0;
    virtual bool monitoringMode() const = 0;
    virtual void setSettings(const Settings& settings) = 0;
    virtual Settings settings() const = 0;
    virtual void setupClassifier(const QJsonObject& params) = 0;
    virtual QJsonObject classifier() const = 0;
    virtual GeneralSignalsPin generalSignals() const = 0;
};

} // namespace orvexcore
