#include "frontend/devices/DeviceUnitInfoModel.h"

DeviceUnitInfoModel::DeviceUnitInfoModel(DeviceUnitInfoProviderPtr deviceUnitInfoProvider, QObject* parent)
    : QAbstractListModel(parent)
    , m_deviceUnitInfoProvider(deviceUnitInfoProvider)
{
    connect(m_deviceUnitInfoProvider->infoSignalsPin(), &orvexcore::DeviceUnitInfoProviderSignals::infosChanged, this,
            &DeviceUnitInfoModel::onInfosChanged);
}

DeviceUnitInfoModel::~DeviceUnitInfoModel() = default;

int DeviceUnitInfoModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_infos.size());
}

QVariant DeviceUnitInfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const orvexcore::DeviceUnitInfo& info = m_infos[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TypeRole:
        return static_cast<int>(info.type);
    case ModelRole:
        return info.model;
    case IdRole:
        return info.id;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DeviceUnitInfoModel::roleNames() const
{
    return {{TypeRole, "type"}, {ModelRole, "model"}, {IdRole, "id"}};
}

QString DeviceUnitInfoModel::description(const QString& id) const
{
    const auto info = m_deviceUnitInfoProvider->find(id);
    if (!info)
        return QString();
    return orvexcore::DeviceUnitType::toDisplayString(info->type) + QStringLiteral(" (") + info->model
        + QStringLiteral(")");
}

orvexcore::DeviceUnitType::Value DeviceUnitInfoModel::typeById(const QString& id) const
{
    const auto info = m_deviceUnitInfoProvider->find(id);
    return info ? info->type : orvexcore::DeviceUnitType::UNDEFINED;
}

void DeviceUnitInfoModel::onInfosChanged(const orvexcore::DeviceUnitInfoProvider::Infos& infos)
{
    beginResetModel();
    m_infos = infos;
    endResetModel();
}
