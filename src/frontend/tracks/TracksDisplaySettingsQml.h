#pragma once

#include "frontend/targets/TargetDisplaySettings.h"
#include "frontend/targets/TargetHighlight.h"

#include <core/devices/DeviceUnitType.h>
#include <core/priority/PriorityMode.h>
#include <core/tracks/ObjectClass.h>

#include <QObject>

#include <gsl/pointers>

#include <map>

namespace oculon {

/// The QML face of one view's display record and its two visibility maps, read and written in
/// place; their owner saves them. Property setters announce changes only; visibility setters
/// announce every call, so that the views filter again.
class TracksDisplaySettingsQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        orvexcore::PriorityMode::Value priorityMode READ priorityMode WRITE setPriorityMode NOTIFY priorityModeChanged)
    Q_PROPERTY(int priorityCount READ priorityCount WRITE setPriorityCount NOTIFY priorityCountChanged)
    Q_PROPERTY(oculon::TargetHighlight::Value trackHighlight READ trackHighlight WRITE setTrackHighlight NOTIFY
                   trackHighlightChanged)
    Q_PROPERTY(oculon::TargetHighlight::Value infoHighlight READ infoHighlight WRITE setInfoHighlight NOTIFY
                   infoHighlightChanged)

public:
    using TargetDisplaySettingsPtr = gsl::not_null<TargetDisplaySettings*>;
    using DeviceUnitTypeChecksPtr = gsl::not_null<std::map<orvexcore::DeviceUnitType::Value, bool>*>;
    using ObjectClassChecksPtr = gsl::not_null<std::map<orvexcore::ObjectClass::Value, bool>*>;
    using TargetHighlightValue = TargetHighlight::Value;

    /// All three must outlive the adapter.
    TracksDisplaySettingsQml(TargetDisplaySettingsPtr targetSettings, DeviceUnitTypeChecksPtr deviceUnitChecks,
                             ObjectClassChecksPtr objectClassChecks, QObject* parent = nullptr);
    ~TracksDisplaySettingsQml() override;

    TargetDisplaySettingsPtr targetSettings() const;
    DeviceUnitTypeChecksPtr deviceUnitTypeChecks() const;
    ObjectClassChecksPtr objectClassChecksPtr() const;

    orvexcore::PriorityMode::Value priorityMode() const;
    void setPriorityMode(orvexcore::PriorityMode::Value mode);
    int priorityCount() const;
    void setPriorityCount(int count);
    TargetHighlightValue trackHighlight() const;
    void setTrackHighlight(TargetHighlightValue highlight);
    TargetHighlightValue infoHighlight() const;
    void setInfoHighlight(TargetHighlightValue highlight);

signals:
    void priorityModeChanged(orvexcore::PriorityMode::Value);
    void priorityCountChanged(int);
    void trackHighlightChanged(oculon::TargetHighlight::Value);
    void infoHighlightChanged(oculon::TargetHighlight::Value);
    void deviceUnitTypeChanged(orvexcore::DeviceUnitType::Value);
    void objectClassChanged(orvexcore::ObjectClass::Value);

public:
    /// A type without an entry reads as hidden, and the entry is added so: it is saved with
    /// the record.
    Q_INVOKABLE bool visibleForDeviceUnitType(const orvexcore::DeviceUnitType::Value& deviceUnitType) const;
    Q_INVOKABLE void setVisibleForDeviceUnitType(orvexcore::DeviceUnitType::Value deviceUnitType, bool visible);
    /// As for unit types.
    Q_INVOKABLE bool visibleForObjectClass(const orvexcore::ObjectClass::Value& objectClass);
    Q_INVOKABLE void setVisibleForObjectClass(orvexcore::ObjectClass::Value objectClass, bool visible);

private:
    TargetDisplaySettingsPtr m_targetDisplaySettings;
    DeviceUnitTypeChecksPtr m_deviceUnitChecks;
    ObjectClassChecksPtr m_objectClassChecks;
};

} // namespace oculon
