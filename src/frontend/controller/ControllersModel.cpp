#include "ControllersModel.h"

ControllersModel::ControllersModel(std::shared_ptr<oculon::ControllerObjectsProvider> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(std::move(provider))
{
    using Provider = oculon::ControllerObjectsProvider;
    connect(m_provider.get(), &Provider::updated, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, 0), {DataRole}); });
    connect(m_provider.get(), &Provider::aboutToInsert, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(m_provider.get(), &Provider::inserted, this, [this](int) { endInsertRows(); });
    connect(m_provider.get(), &Provider::aboutToRemove, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(m_provider.get(), &Provider::removed, this, [this](int) { endRemoveRows(); });
}

ControllersModel::~ControllersModel() = default;

int ControllersModel::deviceIndexByUid(const QString& uid) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (m_provider->controller(row).deviceId == uid)
            return row;
    }
    return -1;
}

int ControllersModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, or views would descend into every row.
    if (parent.isValid())
        return 0;
    return m_provider->count();
}

QVariant ControllersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_provider->count())
        return QVariant();
    const oculon::ControllerObject& record = m_provider->controller(index.row());
    switch (role) {
    case DataRole:
        return record.toVariant();
    case UidRole:
        return QVariant(record.deviceId);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ControllersModel::roleNames() const
{
    return {{UidRole, QByteArrayLiteral("uid")}, {DataRole, QByteArrayLiteral("controller")}};
}
