#include "core/radar/RadarGeneralSignals.h"
#include "core/radar/RadarJammerSignals.h"
#include "core/radar/RadarPhysicalZonesSignals.h"
#include "core/radar/RadarPositionSignals.h"
#include "core/radar/RadarProbeSignals.h"
#include "core/radar/RadarProbeSyncSignals.h"
#include "core/radar/RadarTelemetrySignals.h"

namespace orvexcore {

RadarPositionSignals::RadarPositionSignals(QObject* parent)
    : QObject(parent)
{ }

RadarPhysicalZonesSignals::RadarPhysicalZonesSignals(QObject* parent)
    : QObject(parent)
{ }

RadarGeneralSignals::RadarGeneralSignals(QObject* parent)
    : QObject(parent)
{ }

RadarProbeSignals::RadarProbeSignals(QObject* parent)
    : QObject(parent)
{ }

RadarProbeSyncSignals::RadarProbeSyncSignals(QObject* parent)
    : QObject(parent)
{ }

RadarJammerSignals::RadarJammerSignals(QObject* parent)
    : QObject(parent)
{ }

RadarTelemetrySignals::RadarTelemetrySignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace orvexcore
