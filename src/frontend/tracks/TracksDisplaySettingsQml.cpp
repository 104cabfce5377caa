#include "frontend/tracks/TracksDisplaySettingsQml.h"

namespace oculon {

TracksDisplaySettingsQml::TracksDisplaySettingsQml(TargetDisplaySettingsPtr targetSettings,
                                                   DeviceUnitTypeChecksPtr deviceUnitChecks,
                                                   ObjectClassChecksPtr objectClassChecks, QObject* parent)
    : QObject(parent)
    , m_targetDisplaySettings(targetSettings)
    , m_deviceUnitChecks(deviceUnitChecks)
    , m_objectClassChecks(objectClassChecks)
{ }

TracksDisplaySettingsQml::~TracksDisplaySettingsQml() = default;

TracksDisplaySettingsQml::TargetDisplaySettingsPtr TracksDisplaySettingsQml::targetSettings() const
{
    return m_targetDisplaySettings;
}

TracksDisplaySettingsQml::DeviceUnitTypeChecksPtr TracksDisplaySettingsQml::deviceUnitTypeChecks() const
{
    return m_deviceUnitChecks;
}

TracksDisplaySettingsQml::ObjectClassChecksPtr TracksDisplaySettingsQml::objectClassChecksPtr() const
{
    return m_objectClassChecks;
}

orvexcore::PriorityMode::Value TracksDisplaySettingsQml::priorityMode() const
{
    return m_targetDisplaySettings->priorityMode;
}

void TracksDisplaySettingsQml::setPriorityMode(orvexcore::PriorityMode::Value mode)
{
    if (m_targetDisplaySettings->priorityMode == mode)
        return;
    m_targetDisplaySettings->priorityMode = mode;
    emit priorityModeChanged(mode);
}

int TracksDisplaySettingsQml::priorityCount() const
{
    return m_targetDisplaySettings->priorityCount;
}

void TracksDisplaySettingsQml::setPriorityCount(int count)
{
    if (m_targetDisplaySettings->priorityCount == count)
        return;
    m_targetDisplaySettings->priorityCount = count;
    emit priorityCountChanged(count);
}

TracksDisplaySettingsQml::TargetHighlightValue TracksDisplaySettingsQml::trackHighlight() const
{
    return m_targetDisplaySettings->trackHighlight;
}

void TracksDisplaySettingsQml::setTrackHighlight(TargetHighlightValue highlight)
{
    if (m_targetDisplaySettings->trackHighlight == highlight)
        return;
    m_targetDisplaySettings->trackHighlight = highlight;
    emit trackHighlightChanged(highlight);
}

TracksDisplaySettingsQml::TargetHighlightValue TracksDisplaySettingsQml::infoHighlight() const
{
    return m_targetDisplaySettings->infoHighlight;
}

void TracksDisplaySettingsQml::setInfoHighlight(TargetHighlightValue highlight)
{
    if (m_targetDisplaySettings->infoHighlight == highlight)
        return;
    m_targetDisplaySettings->infoHighlight = highlight;
    emit infoHighlightChanged(highlight);
}

bool TracksDisplaySettingsQml::visibleForDeviceUnitType(const orvexcore::DeviceUnitType::Value& deviceUnitType) const
{
    return (*m_deviceUnitChecks)[deviceUnitType];
}

void TracksDisplaySettingsQml::setVisibleForDeviceUnitType(orvexcore::DeviceUnitType::Value deviceUnitType,
                                                           bool visible)
{
    (*m_deviceUnitChecks)[deviceUnitType] = visible;
    emit deviceUnitTypeChanged(deviceUnitType);
}

bool TracksDisplaySettingsQml::visibleForObjectClass(const orvexcore::ObjectClass::Value& objectClass)
{
    return (*m_objectClassChecks)[objectClass];
}

void TracksDisplaySettingsQml::setVisibleForObjectClass(orvexcore::ObjectClass::Value objectClass, bool visible)
{
    (*m_objectClassChecks)[objectClass] = visible;
    emit objectClassChanged(objectClass);
}

} // namespace oculon
