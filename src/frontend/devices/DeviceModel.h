#pragma once

#include "frontend/radar/RadarQml.h"

#include <core/devices/DeviceManager.h>

#include <QAbstractListModel>

#include <gsl/pointers>

/// The devices of the registry as a list model, read from the registry on every question: one
/// row per device in the registry's order, with its uid and its name.
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        UidRole = Qt::UserRole + 1,
        NameRole,
    };
    Q_ENUM(Roles)

    /// The registry must outlive the model.
    DeviceModel(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent);
    ~DeviceModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The row of the device with that uid, or -1.
    Q_INVOKABLE int deviceIndexByUid(const QString& uid) const;
    /// A new radar adapter of the device in \a row, without a parent (QML owns it once returned);
    /// null for a row that names no device.
    Q_INVOKABLE oculon::RadarQml* makeRadarAdapter(int row) const;

private:
    using DeviceIterator = orvexcore::DeviceManager::Iterator;

    DeviceIterator deviceByIndex(const QModelIndex& index) const;
    DeviceIterator deviceByIndex(int row) const;

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    /// The registry's size as last announced: the registry changes before it tells, and the
    /// views must see the old count until the model announces the new one.
    int m_rowCount = 0;
};
