#include "TargetParamsVisibilitiesManager.h"

#include <qt/Strings>

#include <QQmlApplicationEngine>
#include <QQmlContext>

namespace oculon {

TargetParamsVisibilitiesManager::TargetParamsVisibilitiesManager(gsl::not_null<QQmlApplicationEngine*> engine)
    : m_engine(engine)
{ }

void TargetParamsVisibilitiesManager::addTargetParamsVisibility(const std::string& qmlName,
                                                                TargetParametersVisibility& parameters)
{
    auto* params = new TargetParamsVisibility(m_engine.get());
    params->registrate(m_engine->rootContext(), strings::fromUtf8(qmlName));
    init(*params, parameters);
    // Connected only now, so the initial flags are not written back.
    connectToSignals(*params, parameters);
}

void TargetParamsVisibilitiesManager::init(TargetParamsVisibility& params, const TargetParametersVisibility& parameters)
{
    params.setId(parameters.id);
    params.setType(parameters.type);
    params.setEventTime(parameters.eventTime);
    params.setCoordinate(parameters.coordinate);
    params.setAltitude(parameters.altitude);
    params.setAverageVelocity(parameters.averageVelocity);
    params.setCurrentVelocity(parameters.currentVelocity);
    params.setAmplitude(parameters.amplitude);
    params.setDistance(parameters.distance);
    params.setRange(parameters.range);
    params.setAzimuth(parameters.azimuth);
    params.setElevation(parameters.elevation);
    params.setRadarCrossSection(parameters.radarCrossSection);
    params.setRadialVelocity(parameters.radialVelocity);
    params.setPriorityScore(parameters.priorityScore);
    params.setSource(parameters.source);
}

void TargetParamsVisibilitiesManager::connectToSignals(TargetParamsVisibility& params,
                                                       TargetParametersVisibility& parameters)
{
    TargetParametersVisibility* record = &parameters;
    const auto writeTo = [record](bool TargetParametersVisibility::*field) {
        return [record, field](bool visible) { record->*field = visible; };
    };
    using V = TargetParamsVisibility;
    using R = TargetParametersVisibility;
    QObject::connect(&params, &V::idChanged, &params, writeTo(&R::id));
    QObject::connect(&params, &V::typeChanged, &params, writeTo(&R::type));
    QObject::connect(&params, &V::eventTimeChanged, &params, writeTo(&R::eventTime));
    QObject::connect(&params, &V::coordinateChanged, &params, writeTo(&R::coordinate));
    QObject::connect(&params, &V::altitudeChanged, &params, writeTo(&R::altitude));
    QObject::connect(&params, &V::amplitudeChanged, &params, writeTo(&R::amplitude));
    QObject::connect(&params, &V::distanceChanged, &params, writeTo(&R::distance));
    QObject::connect(&params, &V::rangeChanged, &params, writeTo(&R::range));
    QObject::connect(&params, &V::azimuthChanged, &params, writeTo(&R::azimuth));
    QObject::connect(&params, &V::elevationChanged, &params, writeTo(&R::elevation));
    QObject::connect(&params, &V::sourceChanged, &params, writeTo(&R::source));
    QObject::connect(&params, &V::averageVelocityChanged, &params, writeTo(&R::averageVelocity));
    QObject::connect(&params, &V::currentVelocityChanged, &params, writeTo(&R::currentVelocity));
    QObject::connect(&params, &V::radarCrossSectionChanged, &params, writeTo(&R::radarCrossSection));
    QObject::connect(&params, &V::radialVelocityChanged, &params, writeTo(&R::radialVelocity));
    QObject::connect(&params, &V::priorityScoreChanged, &params, writeTo(&R::priorityScore));
}

} // namespace oculon
