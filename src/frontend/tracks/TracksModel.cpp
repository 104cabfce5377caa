#include "frontend/tracks/TracksModel.h"

#include <core/tracks/TrackOp.h>

#include <algorithm>

namespace oculon {

using Roles = TrackObjectsProvider::Roles;

namespace {

// Announcements cheaper than this are made at once; above it the views pace the next one.
constexpr qint64 pacedFromMs = 4;
// The longest pause: the views never show a state older than this and one announcement.
constexpr qint64 longestPauseMs = 1000;

} // namespace

TracksModel::TracksModel(gsl::not_null<TrackObjectsProvider*> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(provider)
{
    m_announceTimer.setSingleShot(true);
    connect(&m_announceTimer, &QTimer::timeout, this, [this] { announceKeptUpdates(); });
    connectToProvider();
}

TracksModel::~TracksModel() = default;

int TracksModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    return parent.isValid() ? 0 : m_provider->count();
}

const orvexcore::TrackPoint* TracksModel::currentTrackPoint(const TrackObject& track)
{
    return orvexcore::currentPoint(track.origin, track.currentPointIndex);
}

QVariant TracksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const TrackObject& track = m_provider->track(index.row());
    const orvexcore::TrackPoint* point = currentTrackPoint(track);
    switch (role) {
    case Roles::UidRole:
        return QVariant::fromValue(track.origin.id);
    case Roles::DataRole:
        if (m_itemRow != index.row()) {
            m_item = point ? QVariant(orvexcore::toQVariantMap(track.origin, *point, track.velocities)) : QVariant();
            m_itemRow = index.row();
        }
        return m_item;
    case Roles::SortRole:
        return QVariant::fromValue(index);
    case Roles::TrackRole:
        return orvexcore::getTrackPoints(track.origin);
    case Roles::TrackPathRole:
        return QVariant::fromValue(orvexcore::getTrackPath(track.origin, track.path));
    case Roles::PositionRole:
        return point ? QVariant::fromValue(point->coord) : QVariant();
    case Roles::AlarmRole:
        return orvexcore::alarmsList(track.origin);
    case Roles::SelectedRole:
        return track.selected;
    case Roles::PriorityRole:
        return track.priorityFlag;
    case Roles::CameraRole:
        return track.camera;
    case Roles::CachedRole:
        return track.cached;
    case Roles::CurrentPointIndexRole:
        return track.currentPointIndex.value_or(0);
    case Roles::AlarmLevelRole:
        return static_cast<int>(track.origin.alarmLevel);
    case Roles::DeviceUnitTypeRole:
        return static_cast<int>(track.deviceUnitType);
    case Roles::HasDerivativeRole:
        return track.hasDerivative;
    default:
        return QVariant();
    }
}

bool TracksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    TrackObject& track = (*m_provider)[index.row()];
    if (role == Roles::CurrentPointIndexRole) {
        const int point = value.toInt();
        if (point < 0 || point >= track.origin.points.size())
            return false;
        track.currentPointIndex = point;
    } else if (role == Roles::SelectedRole) {
        track.selected = value.toBool();
    } else {
        return false;
    }
    forgetItem();
    emit dataChanged(index, index, {});
    return true;
}

QHash<int, QByteArray> TracksModel::roleNames() const
{
    return {
        {Roles::UidRole, "uid"},
        {Roles::DataRole, "item"},
        {Roles::SortRole, "sort"},
        {Roles::TrackRole, "track"},
        {Roles::PositionRole, "position"},
        {Roles::AlarmRole, "alarm"},
        {Roles::SelectedRole, "selected"},
        {Roles::PriorityRole, "priority"},
        {Roles::CameraRole, "camera"},
        {Roles::CachedRole, "cached"},
        {Roles::CurrentPointIndexRole, "currentPointIndex"},
        {Roles::AlarmLevelRole, "alarmLevel"},
        {Roles::DeviceUnitTypeRole, "deviceUnitType"},
        {Roles::HasDerivativeRole, "hasDerivative"},
        {Roles::TrackPathRole, "trackPath"},
    };
}

void TracksModel::forgetItem() const
{
    m_itemRow = -1;
    m_item = QVariant();
}

void TracksModel::announceWhenDue()
{
    if (m_keptUpdates.empty() || m_announceTimer.isActive())
        return;
    const qint64 pause = m_announcementCostMs < pacedFromMs ? 0 : std::min(m_announcementCostMs, longestPauseMs);
    const qint64 since = m_sinceAnnouncement.isValid() ? m_sinceAnnouncement.elapsed() : pause;
    if (since >= pause)
        announceKeptUpdates();
    else
        m_announceTimer.start(static_cast<int>(pause - since));
}

void TracksModel::announceKeptUpdates()
{
    m_announceTimer.stop();
    if (m_keptUpdates.empty())
        return;
    QElapsedTimer cost;
    cost.start();
    auto run = m_keptUpdates.begin();
    while (run != m_keptUpdates.end()) {
        int last = run->first;
        QSet<int> roles = run->second;
        auto next = std::next(run);
        for (; next != m_keptUpdates.end() && next->first == last + 1; ++next) {
            last = next->first;
            roles.unite(next->second);
        }
        QVector<int> announced(roles.begin(), roles.end());
        if (roles.contains(Roles::TrackRole))
            announced.append(Roles::TrackPathRole);
        emit dataChanged(index(run->first), index(last), announced);
        run = next;
    }
    m_keptUpdates.clear();
    m_announcementCostMs = cost.elapsed();
    m_sinceAnnouncement.start();
}

void TracksModel::connectToProvider()
{
    // Kept rows are announced before rows move, at the places they name.
    for (auto signal : {&TrackObjectsProvider::aboutToInsert, &TrackObjectsProvider::aboutToRemove})
        connect(m_provider, signal, this, [this] { announceKeptUpdates(); });
    connect(m_provider, &TrackObjectsProvider::aboutToReset, this, [this] { m_keptUpdates.clear(); });
    connect(m_provider, &TrackObjectsProvider::updatesStarted, this, [this] { m_keepingUpdates = true; });
    connect(m_provider, &TrackObjectsProvider::updatesFinished, this, [this] {
        m_keepingUpdates = false;
        announceWhenDue();
    });
    // Every change of the store may change a map or move rows: the kept map is forgotten first.
    for (auto signal : {&TrackObjectsProvider::aboutToInsert, &TrackObjectsProvider::inserted,
                        &TrackObjectsProvider::aboutToRemove, &TrackObjectsProvider::removed})
        connect(m_provider, signal, this, [this] { forgetItem(); });
    for (auto signal : {&TrackObjectsProvider::aboutToReset, &TrackObjectsProvider::resetCompleted})
        connect(m_provider, signal, this, [this] { forgetItem(); });
    connect(m_provider, &TrackObjectsProvider::updated, this, [this](int row, const QSet<int>& roles) {
        forgetItem();
        m_keptUpdates[row].unite(roles);
        if (!m_keepingUpdates)
            announceKeptUpdates();
    });
    connect(m_provider, &TrackObjectsProvider::aboutToInsert, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(m_provider, &TrackObjectsProvider::inserted, this, [this] { endInsertRows(); });
    connect(m_provider, &TrackObjectsProvider::aboutToRemove, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(m_provider, &TrackObjectsProvider::removed, this, [this] { endRemoveRows(); });
    connect(m_provider, &TrackObjectsProvider::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_provider, &TrackObjectsProvider::resetCompleted, this, [this] { endResetModel(); });
}

} // namespace oculon
