#pragma once

#include "frontend/alarms/AlarmDisplayParams.h"

#include <QAbstractListModel>

#include <gsl/pointers>

namespace oculon {

class AlarmObjectsProvider;

/// The alarm journal as a flat list, one row per journal row, following the journal's signals.
class AlarmModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        AlarmRole = Qt::UserRole + 1,
        SetUnreadRole,
        SortRole,
        SelectedRole,
    };
    Q_ENUM(Roles)

    AlarmModel(gsl::not_null<AlarmObjectsProvider*> provider, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    gsl::not_null<AlarmObjectsProvider*> m_provider;
    bool m_providerAlive = true;
};

/// The alarm list for QML (the singleton `Alarm`): the journal through the filter and the limit,
/// the unread count, and the operator's actions on all rows.
class AlarmQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(QObject* model READ model NOTIFY modelChanged)

public:
    AlarmQml(gsl::not_null<AlarmObjectsProvider*> provider, gsl::not_null<AlarmDisplayParams*> displayParams,
             QObject* parent = nullptr);

    int unreadCount() const;
    QObject* model() const;

    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void markAllUnread();
    Q_INVOKABLE void unselectAll();
    Q_INVOKABLE QObject* displayParams() const;

signals:
    void unreadCountChanged(int unreadCount);
    void modelChanged(QObject* model);

private:
    void announceUnreadCount();
    int countUnread(int first, int last) const;

    gsl::not_null<AlarmDisplayParams*> m_displayParams;
    gsl::not_null<AlarmObjectsProvider*> m_provider;
    AlarmModel* m_model;
    AlarmFilterProxyModel* m_filterProxy;
    AlarmLimitProxyModel* m_limitProxy;
    int m_unreadCount = 0;
};

} // namespace oculon
