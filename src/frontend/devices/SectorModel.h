#pragma once

#include "core/radar/RadarWorkzone.h"

#include <QAbstractListModel>

/// The six sectors of a work zone that its creator owns, for the sector pickers: whether each
/// is in use, its number counted from the start sector and whether it is the start sector.
/// Writing the device type or the start sector changes the record at once and announces every
/// row, also when the value is the one held.
class SectorModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(DeviceType::Value deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged)
    Q_PROPERTY(Sector::Value startSector READ startSector WRITE setStartSector NOTIFY startSectorChanged)
    Q_PROPERTY(int minRange READ minRange NOTIFY minRangeChanged)
    Q_PROPERTY(int maxRange READ maxRange NOTIFY maxRangeChanged)

public:
    /// Qt's display, decoration and edit role numbers: a view asking for the display role of a
    /// row gets its in-use flag.
    enum Roles {
        SelectedRole = 0,
        SectorNumberRole = 1,
        StartRole = 2,
    };
    Q_ENUM(Roles)

    /// \a workzone must outlive the model.
    SectorModel(oculon::RadarWorkzone& workzone, Model::Value model, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    DeviceType::Value deviceType() const;
    void setDeviceType(DeviceType::Value deviceType);
    Sector::Value startSector() const;
    void setStartSector(Sector::Value startSector);
    int minRange() const;
    int maxRange() const;

    /// A full reset, after the owner replaced the record's content; no property signal.
    void forcedUpdate();

signals:
    void deviceTypeChanged(DeviceType::Value deviceType);
    void startSectorChanged(Sector::Value startSector);
    void maxRangeChanged(int maxRange);
    void minRangeChanged(int minRange);

private:
    void announceAllRows();

    oculon::RadarWorkzone& m_workzone;
    const Model::Value m_model;
};
