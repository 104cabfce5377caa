#include "frontend/alarms/AlarmModel.h"

#include "frontend/alarms/AlarmObjectsProvider.h"

#include <QGeoCoordinate>
#include <QQmlEngine>
#include <QVariantMap>

namespace oculon {

namespace {

QVariantMap alarmDisplayMap(const AlarmObject& alarm)
{
    return {{QStringLiteral("id"), QVariant::fromValue(alarm.trackId)},
            {QStringLiteral("level"), static_cast<int>(alarm.event.currentLevel)},
            {QStringLiteral("coordinate"),
             alarm.point.coord.toString(QGeoCoordinate::DegreesMinutesSecondsWithHemisphere)},
            {QStringLiteral("timestamp"),
             alarm.event.timestamp.toLocalTime().toString(QStringLiteral("hh:mm:ss dd.MM.yyyy"))},
            {QStringLiteral("objectClass"), static_cast<int>(alarm.event.objectClass)},
            {QStringLiteral("unread"), alarm.unread}};
}

} // namespace

AlarmModel::AlarmModel(gsl::not_null<AlarmObjectsProvider*> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(provider)
{
    connect(provider, &AlarmObjectsProvider::aboutToInsert, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(provider, &AlarmObjectsProvider::inserted, this, [this] { endInsertRows(); });
    connect(provider, &AlarmObjectsProvider::aboutToRemove, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(provider, &AlarmObjectsProvider::removed, this, [this] { endRemoveRows(); });
    connect(provider, &AlarmObjectsProvider::updated, this, [this](int row) {
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
        m_provider->updateTrackSelected(row);
    });
    // Start-up destroys the journal before the QML engine that still shows this model.
    connect(provider, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_providerAlive = false;
        endResetModel();
    });
}

int AlarmModel::rowCount(const QModelIndex& parent) const
{
    // A list: an item has no children.
    if (parent.isValid() || !m_providerAlive)
        return 0;
    return m_provider->count();
}

QVariant AlarmModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AlarmObject& alarm = m_provider->alarm(index.row());
    switch (role) {
    case Qt::DisplayRole: return alarmDisplayMap(alarm);
    case AlarmRole: return QVariant::fromValue(alarm);
    case SetUnreadRole: return alarm.unread;
    case SortRole: return alarm.event.timestamp;
    case SelectedRole: return alarm.selected;
    default: return {};
    }
}

bool AlarmModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    if (role != SelectedRole && role != SetUnreadRole)
        return false;
    AlarmObject& alarm = (*m_provider)[index.row()];
    bool& mark = role == SelectedRole ? alarm.selected : alarm.unread;
    const bool wanted = value.toBool();
    if (mark == wanted)
        return true;
    mark = wanted;
    emit dataChanged(index, index);
    if (role == SelectedRole)
        m_provider->updateTrackSelected(index.row());
    return true;
}

QHash<int, QByteArray> AlarmModel::roleNames() const
{
    return {{Qt::DisplayRole, "alarm"}, {SetUnreadRole, "unread"}, {SelectedRole, "selected"}};
}

AlarmQml::AlarmQml(gsl::not_null<AlarmObjectsProvider*> provider, gsl::not_null<AlarmDisplayParams*> displayParams,
                   QObject* parent)
    : QObject(parent)
    , m_displayParams(displayParams)
    , m_provider(provider)
    , m_model(new AlarmModel(provider, this))
    , m_filterProxy(new AlarmFilterProxyModel(displayParams, this))
    , m_limitProxy(new AlarmLimitProxyModel(displayParams, this))
{
    m_filterProxy->setSourceModel(m_model);
    m_filterProxy->setDynamicSortFilter(true);
    m_limitProxy->setSourceModel(m_filterProxy);
    // The count follows insertions and removals row by row; a change of marks counts afresh.
    m_unreadCount = countUnread(0, provider->count() - 1);
    connect(provider, &AlarmObjectsProvider::inserted, this, [this](int first, int last) {
        m_unreadCount += countUnread(first, last);
        announceUnreadCount();
    });
    connect(provider, &AlarmObjectsProvider::aboutToRemove, this,
            [this](int first, int last) { m_unreadCount -= countUnread(first, last); });
    connect(provider, &AlarmObjectsProvider::removed, this, &AlarmQml::announceUnreadCount);
    connect(m_model, &AlarmModel::dataChanged, this, [this] {
        m_unreadCount = countUnread(0, m_provider->count() - 1);
        announceUnreadCount();
    });
}

int AlarmQml::countUnread(int first, int last) const
{
    if (m_model->rowCount() == 0)
        return 0;
    int unread = 0;
    for (int i = first; i <= last; ++i)
        unread += m_provider->alarm(i).unread ? 1 : 0;
    return unread;
}

int AlarmQml::unreadCount() const
{
    return m_unreadCount;
}

void AlarmQml::announceUnreadCount()
{
    emit unreadCountChanged(m_unreadCount);
}

QObject* AlarmQml::model() const
{
    return m_limitProxy;
}

void AlarmQml::markAllRead()
{
    m_provider->markAllRead();
}

void AlarmQml::markAllUnread()
{
    m_provider->markAllUnread();
}

void AlarmQml::unselectAll()
{
    m_provider->unselectAll();
}

QObject* AlarmQml::displayParams() const
{
    // Owned by its creator, never by the engine that receives it.
    QQmlEngine::setObjectOwnership(m_displayParams, QQmlEngine::CppOwnership);
    return m_displayParams;
}

} // namespace oculon
