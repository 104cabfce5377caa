#include "frontend/alarms/AlarmDisplayParams.h"

#include "frontend/alarms/AlarmModel.h"
#include "frontend/alarms/AlarmObject.h"

#include <QMetaType>

namespace oculon {

namespace {

template<typename T>
void changeParam(T& field, const T& value, void (AlarmDisplayParams::*signal)(T), AlarmDisplayParams* params)
{
    if (field == value)
        return;
    field = value;
    emit(params->*signal)(value);
}

AlarmObject alarmAtRow(const QAbstractItemModel* model, const QModelIndex& index)
{
    return model->data(index, AlarmModel::AlarmRole).value<AlarmObject>();
}

} // namespace

AlarmDisplayParams::AlarmDisplayParams(QObject* parent)
    : QObject(parent)
{ }

void AlarmDisplayParams::registerTypes()
{
    qRegisterMetaType<QList<orvexcore::ObjectClass::Value>>();
    qRegisterMetaType<QList<orvexcore::AlarmLevel::Value>>();
    qRegisterMetaType<QList<orvexcore::DeviceID>>();
    qRegisterMetaType<AlarmObject>("oculon::AlarmObject");
}

int AlarmDisplayParams::count() const
{
    return m_count;
}

void AlarmDisplayParams::setCount(int value)
{
    changeParam(m_count, value, &AlarmDisplayParams::countChanged, this);
}

int AlarmDisplayParams::highlightDuration() const
{
    return m_highlightDuration;
}

void AlarmDisplayParams::setHighlightDuration(int value)
{
    changeParam(m_highlightDuration, value, &AlarmDisplayParams::highlightDurationChanged, this);
}

QList<orvexcore::ObjectClass::Value> AlarmDisplayParams::getObjectClasses() const
{
    return m_objectClasses;
}

void AlarmDisplayParams::setObjectClasses(const QList<orvexcore::ObjectClass::Value>& value)
{
    changeParam(m_objectClasses, value, &AlarmDisplayParams::objectClassesChanged, this);
}

QList<orvexcore::DeviceID> AlarmDisplayParams::getDevices() const
{
    return m_devices;
}

void AlarmDisplayParams::setDevices(const QList<orvexcore::DeviceID>& value)
{
    changeParam(m_devices, value, &AlarmDisplayParams::devicesChanged, this);
}

QList<orvexcore::AlarmLevel::Value> AlarmDisplayParams::getLevels() const
{
    return m_levels;
}

void AlarmDisplayParams::setLevels(const QList<orvexcore::AlarmLevel::Value>& value)
{
    changeParam(m_levels, value, &AlarmDisplayParams::levelsChanged, this);
}

AlarmFilterProxyModel::AlarmFilterProxyModel(gsl::not_null<const AlarmDisplayParams*> displayParams, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_displayParams(displayParams)
{
    connect(displayParams, &AlarmDisplayParams::objectClassesChanged, this, &QSortFilterProxyModel::invalidate);
    connect(displayParams, &AlarmDisplayParams::devicesChanged, this, &QSortFilterProxyModel::invalidate);
    connect(displayParams, &AlarmDisplayParams::levelsChanged, this, &QSortFilterProxyModel::invalidate);
    sort(0, Qt::AscendingOrder);
}

bool AlarmFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const AlarmObject alarm = alarmAtRow(sourceModel(), sourceModel()->index(sourceRow, 0));
    const orvexcore::AlarmEvent& event = alarm.event;
    if (event.currentLevel < event.previousLevel)
        return false;
    const QList<orvexcore::ObjectClass::Value> classes = m_displayParams->getObjectClasses();
    if (!classes.isEmpty() && !classes.contains(event.objectClass))
        return false;
    const QList<orvexcore::AlarmLevel::Value> levels = m_displayParams->getLevels();
    return levels.isEmpty() || levels.contains(event.currentLevel);
}

bool AlarmFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The sort role is the event's time alone: cheaper than taking out two whole rows.
    return sourceModel()->data(left, AlarmModel::SortRole).toDateTime()
        < sourceModel()->data(right, AlarmModel::SortRole).toDateTime();
}

AlarmLimitProxyModel::AlarmLimitProxyModel(gsl::not_null<const AlarmDisplayParams*> displayParams, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_displayParams(displayParams)
{
    connect(displayParams, &AlarmDisplayParams::countChanged, this, &QSortFilterProxyModel::invalidate);
}

void AlarmLimitProxyModel::setSourceModel(QAbstractItemModel* sourceModel)
{
    connect(sourceModel, &QAbstractItemModel::rowsInserted, this, &AlarmLimitProxyModel::scheduleInvalidateFilter);
    connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, &AlarmLimitProxyModel::scheduleInvalidateFilter);
    connect(sourceModel, &QAbstractItemModel::modelReset, this, &QSortFilterProxyModel::invalidate,
            Qt::QueuedConnection);
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

void AlarmLimitProxyModel::scheduleInvalidateFilter()
{
    // A burst of insertions asks for one re-evaluation, on the next turn of the event loop.
    if (m_invalidatePending)
        return;
    m_invalidatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_invalidatePending = false;
            invalidateFilter();
        },
        Qt::QueuedConnection);
}

bool AlarmLimitProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return sourceRow >= sourceModel()->rowCount(QModelIndex()) - m_displayParams->count();
}

} // namespace oculon
