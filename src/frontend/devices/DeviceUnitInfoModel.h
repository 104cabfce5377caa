#pragma once

#include <core/devices/DeviceUnitInfo.h>

#include <QAbstractListModel>

#include <gsl/pointers>

#include <vector>

/// The units of the configured devices as a list model: its rows are the unit list the provider
/// announced last. The questions about one unit go to the provider, so they are answered before
/// the first announcement too.
class DeviceUnitInfoModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using DeviceUnitInfoProviderPtr = gsl::not_null<const orvexcore::DeviceUnitInfoProvider*>;

    enum Roles
    {
        TypeRole = Qt::UserRole + 1,
        ModelRole,
        IdRole,
    };
    Q_ENUM(Roles)

    /// The provider must outlive the model.
    DeviceUnitInfoModel(DeviceUnitInfoProviderPtr deviceUnitInfoProvider, QObject* parent = nullptr);
    ~DeviceUnitInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The unit type's display name and the unit's model in parentheses; empty for an unknown unit.
    Q_INVOKABLE QString description(const QString& id) const;
    /// UNDEFINED for an unknown unit.
    Q_INVOKABLE orvexcore::DeviceUnitType::Value typeById(const QString& id) const;

private:
    void onInfosChanged(const orvexcore::DeviceUnitInfoProvider::Infos& infos);

    DeviceUnitInfoProviderPtr m_deviceUnitInfoProvider;
    std::vector<orvexcore::DeviceUnitInfo> m_infos;
};
