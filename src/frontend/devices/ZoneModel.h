#pragma once

#include "core/radar/RadarWorkzone.h"

#include <QAbstractListModel>
#include <QVariantList>

/// The 24 zones of a work zone that its creator owns (row = 4 × sector + zone), with a current
/// zone whose fields the zone panel reads and writes. Stores what it is given and announces it;
/// only a current zone outside the six sectors of four zones is refused.
class ZoneModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int currentSector READ currentSector WRITE setCurrentSector NOTIFY currentSectorChanged)
    Q_PROPERTY(int currentZone READ currentZone WRITE setCurrentZone NOTIFY currentZoneChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(double minAzimuth READ minAzimuth WRITE setMinAzimuth)
    Q_PROPERTY(double maxAzimuth READ maxAzimuth WRITE setMaxAzimuth)
    Q_PROPERTY(double minRadius READ minRadius WRITE setMinRadius)
    Q_PROPERTY(double maxRadius READ maxRadius WRITE setMaxRadius)
    Q_PROPERTY(double altitudeThreshold READ altitudeThreshold WRITE setAltitudeThreshold)
    Q_PROPERTY(double altitudeBlank READ altitudeBlank WRITE setAltitudeBlank)

public:
    enum Roles {
        EnabledRole = Qt::UserRole + 1,
        SelectedRole,
        InEnabledSectorRole,
        MinAzimuthRole,
        MaxAzimuthRole,
        MinRadiusRole,
        MaxRadiusRole,
        AltitudeThresholdRole,
        AltitudeBlankRole,
    };
    Q_ENUM(Roles)

    static constexpr unsigned int sectorCount = 6;
    static constexpr unsigned int zonesPerSector = 4;

    /// \a workzone must outlive the model.
    ZoneModel(oculon::RadarWorkzone& workzone, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    int currentSector() const;
    /// Keeps the current zone number.
    void setCurrentSector(int sector);
    int currentZone() const;
    /// Keeps the current sector.
    void setCurrentZone(int zone);
    /// Makes zone \a zone of sector \a sector the current one; a sector above 5 or a zone above
    /// 3 is refused with a warning.
    void setCurrentZone(unsigned int sector, unsigned int zone);
    /// The row of the zone; invalid for a sector above 5 or a zone above 3.
    QModelIndex modelIndex(unsigned int sector, unsigned int zone) const;
    QModelIndex currentIndex() const;

    bool enabled() const;
    void setEnabled(bool enabled);
    double minAzimuth() const;
    void setMinAzimuth(double value);
    double maxAzimuth() const;
    void setMaxAzimuth(double value);
    double minRadius() const;
    void setMinRadius(double value);
    double maxRadius() const;
    void setMaxRadius(double value);
    double altitudeThreshold() const;
    void setAltitudeThreshold(double value);
    double altitudeBlank() const;
    void setAltitudeBlank(double value);

    /// The enabled sector numbers, start sector first.
    Q_INVOKABLE QVariantList enabledSectors() const;
    /// A full reset, after the owner replaced the record's content; no property signal.
    Q_INVOKABLE void forcedUpdate();
    /// The largest outer radius of the 24 zones, truncated toward zero; never below 0.
    Q_INVOKABLE int maximalRange() const;
    /// Every sector gets the default zones of \a deviceModel for the work zone's device type.
    Q_INVOKABLE void setDefaultZones(Model::Value deviceModel);

signals:
    void currentSectorChanged(int currentSector);
    void currentZoneChanged(int currentZone);

private:
    oculon::RadarWorkzone::ZoneData& currentData() const;
    /// Stores \a value into the current zone's \a field and announces the current row.
    template<typename T>
    void writeCurrent(T oculon::RadarWorkzone::ZoneData::*field, T value);

    oculon::RadarWorkzone& m_workzone;
    quint32 m_currentSector = 0;
    quint32 m_currentZone = 0;
};
