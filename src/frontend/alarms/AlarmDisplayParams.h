#pragma once

#include <core/ID.h>
#include <core/alarm/AlarmLevel.h>
#include <core/tracks/ObjectClass.h>

#include <QList>
#include <QObject>
#include <QSortFilterProxyModel>

#include <gsl/pointers>

namespace oculon {

/// The operator's choices of what the alarm list shows.
class AlarmDisplayParams : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int highlightDuration READ highlightDuration WRITE setHighlightDuration NOTIFY highlightDurationChanged)
    Q_PROPERTY(QList<orvexcore::ObjectClass::Value> objectClasses READ getObjectClasses WRITE setObjectClasses NOTIFY
                   objectClassesChanged)
    Q_PROPERTY(QList<orvexcore::DeviceID> devices READ getDevices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(QList<orvexcore::AlarmLevel::Value> levels READ getLevels WRITE setLevels NOTIFY levelsChanged)

public:
    explicit AlarmDisplayParams(QObject* parent = nullptr);

    int count() const;
    void setCount(int value);
    int highlightDuration() const;
    void setHighlightDuration(int value);
    QList<orvexcore::ObjectClass::Value> getObjectClasses() const;
    void setObjectClasses(const QList<orvexcore::ObjectClass::Value>& value);
    /// Held and announced; no alarm is filtered by its device.
    QList<orvexcore::DeviceID> getDevices() const;
    void setDevices(const QList<orvexcore::DeviceID>& value);
    QList<orvexcore::AlarmLevel::Value> getLevels() const;
    void setLevels(const QList<orvexcore::AlarmLevel::Value>& value);

    /// The list types as meta-types with their sequential conversion, for QML.
    static void registerTypes();

signals:
    void countChanged(int count);
    void highlightDurationChanged(int highlightDuration);
    void objectClassesChanged(QList<orvexcore::ObjectClass::Value> objectClasses);
    void devicesChanged(QList<orvexcore::DeviceID> devices);
    void levelsChanged(QList<orvexcore::AlarmLevel::Value> levels);

private:
    int m_count = 100;
    int m_highlightDuration = 3000;
    QList<orvexcore::ObjectClass::Value> m_objectClasses;
    QList<orvexcore::DeviceID> m_devices;
    QList<orvexcore::AlarmLevel::Value> m_levels;
};

/// Drops the rows whose level went down or whose class or level the operator hides; orders the
/// rest by the alarm's time, oldest first.
class AlarmFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    AlarmFilterProxyModel(gsl::not_null<const AlarmDisplayParams*> displayParams, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    gsl::not_null<const AlarmDisplayParams*> m_displayParams;
};

/// Keeps the newest `count` rows of its source. After the source changes, the cut is redone
/// once per event-loop turn, however many rows arrived.
class AlarmLimitProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    AlarmLimitProxyModel(gsl::not_null<const AlarmDisplayParams*> displayParams, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* sourceModel) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void scheduleInvalidateFilter();

    gsl::not_null<const AlarmDisplayParams*> m_displayParams;
    bool m_invalidatePending = false;
};

} // namespace oculon
