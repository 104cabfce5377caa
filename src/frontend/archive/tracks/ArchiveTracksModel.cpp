#include "frontend/archive/tracks/ArchiveTracksModel.h"

#include <core/devices/DeviceUnitType.h>
#include <core/tracks/TrackOp.h>

namespace orvex {
namespace archive {
namespace frontend {

using Roles = ArchiveTrackObjectsProvider;

ArchiveTracksModel::ArchiveTracksModel(gsl::not_null<ArchiveTrackObjectsProvider*> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(provider)
{
    connectToProvider();
}

ArchiveTracksModel::~ArchiveTracksModel() = default;

int ArchiveTracksModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    return parent.isValid() ? 0 : m_provider->count();
}

const orvexcore::TrackPoint* ArchiveTracksModel::currentTrackPoint(const ArchiveTrackObject& track)
{
    return orvexcore::currentPoint(track.origin, track.currentPointIndex);
}

QVariant ArchiveTracksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_provider->count())
        return {};
    const ArchiveTrackObject& object = m_provider->track(index.row());
    const orvexcore::Track& track = object.origin;
    switch (role) {
    case Roles::UidRole:
        return QVariant::fromValue(track.id);
    case Roles::DataRole:
        if (m_itemRow != index.row()) {
            const orvexcore::TrackPoint* point = currentTrackPoint(object);
            m_item = orvexcore::toQVariantMap(track, point ? *point : orvexcore::TrackPoint());
            m_itemRow = index.row();
        }
        return m_item;
    case Roles::SortRole:
        return index;
    case Roles::TrackRole:
        return orvexcore::getTrackPoints(track);
    case Roles::TrackPathRole:
        return QVariant::fromValue(orvexcore::getTrackPath(track));
    case Roles::PositionRole: {
        const orvexcore::TrackPoint* point = currentTrackPoint(object);
        return point ? QVariant::fromValue(point->coord) : QVariant();
    }
    case Roles::SelectedRole:
        return object.selected;
    case Roles::ShowInfoRole:
        return object.showInfo;
    case Roles::CurrentPointIndexRole:
        return object.currentPointIndex.value_or(0);
    case Roles::AlarmLevelRole:
        return static_cast<int>(track.alarmLevel);
    case Roles::AlarmRole:
        return orvexcore::alarmsList(track);
    case Roles::DeviceUnitTypeRole:
        return static_cast<int>(orvexcore::DeviceUnitType::UNDEFINED);
    case Roles::CameraRole:
    case Roles::CachedRole:
    case Roles::HasDerivativeRole:
        return false;
    case Roles::PriorityRole:
        return object.priorityFlag;
    default:
        return {};
    }
}

bool ArchiveTracksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_provider->count())
        return false;
    ArchiveTrackObject& object = (*m_provider)[index.row()];
    switch (role) {
    case Roles::SelectedRole:
        object.selected = value.toBool();
        break;
    case Roles::ShowInfoRole:
        object.showInfo = value.toBool();
        break;
    case Roles::CurrentPointIndexRole:
        object.currentPointIndex = value.toInt();
        break;
    default:
        return false;
    }
    forgetItem();
    emit dataChanged(index, index, {});
    return true;
}

void ArchiveTracksModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        m_provider->fetchMore();
}

bool ArchiveTracksModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_provider->canFetchMore();
}

QHash<int, QByteArray> ArchiveTracksModel::roleNames() const
{
    return {
        {Roles::UidRole, "uid"},
        {Roles::DataRole, "item"},
        {Roles::SortRole, "sort"},
        {Roles::TrackRole, "track"},
        {Roles::PositionRole, "position"},
        {Roles::SelectedRole, "selected"},
        {Roles::ShowInfoRole, "showInfo"},
        {Roles::CurrentPointIndexRole, "currentPointIndex"},
        {Roles::AlarmLevelRole, "alarmLevel"},
        {Roles::AlarmRole, "alarm"},
        {Roles::DeviceUnitTypeRole, "deviceUnitType"},
        {Roles::CameraRole, "camera"},
        {Roles::CachedRole, "cached"},
        {Roles::HasDerivativeRole, "hasDerivative"},
        {Roles::PriorityRole, "priority"},
        {Roles::TrackPathRole, "trackPath"},
    };
}

void ArchiveTracksModel::forgetItem() const
{
    m_itemRow = -1;
    m_item = QVariant();
}

void ArchiveTracksModel::connectToProvider()
{
    auto* provider = m_provider.get();
    // Every change of the store may change a map or move rows: the kept map is forgotten first.
    for (auto signal :
         {&ArchiveTrackObjectsProvider::aboutToInsertTracks, &ArchiveTrackObjectsProvider::insertedTracks})
        connect(provider, signal, this, [this] { forgetItem(); });
    for (auto signal : {&ArchiveTrackObjectsProvider::aboutToRemove, &ArchiveTrackObjectsProvider::removed})
        connect(provider, signal, this, [this] { forgetItem(); });
    for (auto signal : {&ArchiveTrackObjectsProvider::aboutToReset, &ArchiveTrackObjectsProvider::resetCompleted})
        connect(provider, signal, this, [this] { forgetItem(); });
    connect(provider, &ArchiveTrackObjectsProvider::updated, this, [this](int row, const QSet<int>& roles) {
        forgetItem();
        const QModelIndex changed = index(row, 0);
        QVector<int> announced(roles.begin(), roles.end());
        if (roles.contains(Roles::TrackRole))
            announced.append(Roles::TrackPathRole);
        emit dataChanged(changed, changed, announced);
    });
    connect(provider, &ArchiveTrackObjectsProvider::aboutToInsertTracks, this,
            [this](int begin, int end) { beginInsertRows(QModelIndex(), begin, end); });
    connect(provider, &ArchiveTrackObjectsProvider::insertedTracks, this, [this](int, int) { endInsertRows(); });
    connect(provider, &ArchiveTrackObjectsProvider::aboutToRemove, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(provider, &ArchiveTrackObjectsProvider::removed, this, [this](int) { endRemoveRows(); });
    connect(provider, &ArchiveTrackObjectsProvider::aboutToReset, this, [this] { beginResetModel(); });
    connect(provider, &ArchiveTrackObjectsProvider::resetCompleted, this, [this] { endResetModel(); });
}

} // namespace frontend
} // namespace archive
} // namespace orvex
