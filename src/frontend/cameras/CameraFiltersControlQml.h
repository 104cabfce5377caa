#pragma once

#include "core/camera/Vizor.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace oculon {

/// Name under which a detection class travels in the camera parameters map: "drone", "human",
/// "car", "truck"; the null string for a class number without a name (3, or above 4).
QString getDetectionClassID(vizor::DetectionClassParam::DetectionClassID id);
/// The thirteen parameters of one detection class as a map; the class number is not carried.
QVariantMap detectionClassParamsToMap(const vizor::DetectionClassParam& params);
/// The thirteen parameters read back; absent or unreadable values give 0, 0.0 or false. The class
/// number is left at its default for the caller to set.
vizor::DetectionClassParam detectionClassParamsFromMap(const QVariantMap& data);

/// QML face of a camera's five tracker parameter groups. Each group travels as a flat map of
/// values (keys in lowerCamelCase, floats as single-precision variants, enumerations as ints);
/// a setter builds the whole group from its map, so an absent key gives 0 or false, never the
/// camera's current value. The groups can also be written to and read from a JSON parameter
/// file. Holds the facet weakly: once the camera is gone every operation logs and does nothing.
class CameraFiltersControlQml : public QObject
{
    Q_OBJECT

public:
    CameraFiltersControlQml(std::weak_ptr<orvexcore::CameraFiltersControl> control, QObject* parent);

    Q_INVOKABLE QVariantMap getRadarFilters() const;
    Q_INVOKABLE void setRadarFilters(const QVariantMap& data);
    Q_INVOKABLE void saveFilters();
    Q_INVOKABLE QVariantMap getCameraParams() const;
    /// Each class of the camera's current list that has a name takes its sub-map; classes without
    /// a name stay as they are, and named classes the camera lacks are appended.
    Q_INVOKABLE void setCameraParams(const QVariantMap& data);
    Q_INVOKABLE QVariantMap getGroundFilters() const;
    Q_INVOKABLE void setGroundFilters(const QVariantMap& data);
    Q_INVOKABLE QVariantMap getTypesConfig() const;
    Q_INVOKABLE void setTypesConfig(const QVariantMap& data);
    Q_INVOKABLE QVariantMap getAlarmSettings() const;
    Q_INVOKABLE void setAlarmSettings(const QVariantMap& data);
    /// Writes all five groups to the file; {"ok": true}, or {"ok": false, "error": text}. The file
    /// is replaced whole or not at all.
    Q_INVOKABLE QVariant saveToFile(const QUrl& filenameUrl);
    /// Reads all five groups from the file and stores them only when every one of them reads;
    /// a bad file stores nothing. Same result map as saveToFile.
    Q_INVOKABLE QVariant loadFromFile(const QUrl& filenameUrl);

signals:
    /// One of the five groups changed on the camera (or a file was loaded).
    void controlFiltersChanged();

private:
    void connectToControl();

    const std::weak_ptr<orvexcore::CameraFiltersControl> m_control;
};

} // namespace oculon
