#pragma once

#include "frontend/radar/RadarLayers.h"

#include <gsl/pointers>

#include <QObject>

namespace oculon {

using RadarLayersPtr = gsl::not_null<RadarLayers*>;

/// QML view of a radar layers record that someone else owns; the record must outlive it. A
/// change made through another adapter over the same record is not announced here.
class RadarLayersQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sectorModel READ sectorModel WRITE setSectorModel NOTIFY sectorModelChanged)
    Q_PROPERTY(bool zoneModel READ zoneModel WRITE setZoneModel NOTIFY zoneModelChanged)
    Q_PROPERTY(bool blankZoneModel READ blankZoneModel WRITE setBlankZoneModel NOTIFY blankZoneModelChanged)
    Q_PROPERTY(bool logicalZoneModel READ logicalZoneModel WRITE setLogicalZoneModel NOTIFY logicalZoneModelChanged)
    Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY gridChanged)
    Q_PROPERTY(bool sectorNumbers READ sectorNumbers WRITE setSectorNumber NOTIFY sectorNumbersChanged)
    Q_PROPERTY(bool cameraSector READ cameraSector WRITE setCameraSector NOTIFY cameraSectorChanged)

public:
    RadarLayersQml(RadarLayersPtr radarLayers, QObject* parent);

    const RadarLayers& get() const;
    /// Overwrites all seven switches at once, announcing nothing.
    void set(const RadarLayers& layers);

    bool sectorModel() const;
    bool zoneModel() const;
    bool blankZoneModel() const;
    bool logicalZoneModel() const;
    bool grid() const;
    bool sectorNumbers() const;
    bool cameraSector() const;

    void setSectorModel(bool value);
    void setZoneModel(bool value);
    void setBlankZoneModel(bool value);
    void setLogicalZoneModel(bool value);
    void setGrid(bool value);
    void setSectorNumber(bool value);
    void setCameraSector(bool value);

signals:
    void sectorModelChanged();
    void zoneModelChanged();
    void blankZoneModelChanged();
    void logicalZoneModelChanged();
    void gridChanged();
    void sectorNumbersChanged();
    void cameraSectorChanged();

private:
    void change(bool RadarLayers::*field, bool value, void (RadarLayersQml::*changed)());

    RadarLayersPtr m_radarLayers;
};

} // namespace oculon
