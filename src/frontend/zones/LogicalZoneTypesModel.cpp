#include "frontend/zones/LogicalZoneTypesModel.h"

#include <core/zones/LogicalZoneList.h>

namespace {

const QString typesModelNameKey = QStringLiteral("name");
const QString typesModelColorKey = QStringLiteral("color");

void typeFromVariantMap(oculon::LogicalZone::Type& type, const QVariantMap& map)
{
    type.name = map.value(typesModelNameKey).toString();
    const QVariant color = map.value(typesModelColorKey);
    type.color = color.canConvert<QColor>() ? color.value<QColor>() : QColor();
}

} // namespace

LogicalZoneTypesModel::LogicalZoneTypesModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

LogicalZoneTypesModel::~LogicalZoneTypesModel() = default;

oculon::LogicalZoneList* LogicalZoneTypesModel::list() const
{
    return static_cast<oculon::LogicalZoneList*>(m_zones.get());
}

int LogicalZoneTypesModel::typeCount() const
{
    return m_zones ? list()->types().count() : 0;
}

void LogicalZoneTypesModel::setZones(oculon::SharedGeoZones zones)
{
    beginResetModel();
    m_zones = std::move(zones);
    endResetModel();
}

void LogicalZoneTypesModel::forcedUpdate()
{
    beginResetModel();
    endResetModel();
    emit edited();
}

int LogicalZoneTypesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : typeCount();
}

QVariant LogicalZoneTypesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= typeCount())
        return {};
    const oculon::LogicalZone::Type& type = *list()->types()[index.row()];
    switch (role) {
    case DataRole: return QVariantMap {{typesModelNameKey, type.name}, {typesModelColorKey, type.color}};
    case IdRole: return type.id;
    case NameRole: return type.name;
    case ZonesCount: return list()->countWithTypeId(type.id);
    default: return {};
    }
}

bool LogicalZoneTypesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != DataRole || index.row() >= typeCount())
        return false;
    typeFromVariantMap(*list()->types()[index.row()], value.toMap());
    emit dataChanged(index, index);
    emit typeChanged();
    emit edited();
    return true;
}

QHash<int, QByteArray> LogicalZoneTypesModel::roleNames() const
{
    return {{DataRole, "data"}, {IdRole, "id"}, {NameRole, "name"}, {ZonesCount, "zonesCount"}};
}

void LogicalZoneTypesModel::appendType(const QVariantMap& data)
{
    if (!m_zones)
        return;
    const int row = typeCount();
    beginInsertRows(QModelIndex(), row, row);
    auto type = std::make_shared<oculon::LogicalZone::Type>();
    typeFromVariantMap(*type, data);
    list()->types().append(type);
    endInsertRows();
    emit edited();
}

void LogicalZoneTypesModel::removeType(int idx)
{
    if (idx < 0 || idx >= typeCount())
        return;
    list()->removeWithTypeId(list()->types()[idx]->id);
    beginRemoveRows(QModelIndex(), idx, idx);
    list()->types().remove(idx);
    endRemoveRows();
    emit typeChanged();
    emit edited();
}
