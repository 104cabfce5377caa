#pragma once

#include "frontend/events/EventsProvider.h"

#include <QAbstractListModel>

#include <memory>

/// The events of one feed as a list model with the single role "event": a map of the event's id,
/// timestamp, payload text and link, priority and facility. Rows are only ever appended.
class EventsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        DataRole = Qt::UserRole + 1,
        SortRole,
    };
    Q_ENUM(Roles)

    /// Owns \a provider, which is required.
    EventsModel(std::unique_ptr<oculon::EventsProvider> provider, QObject* parent);
    ~EventsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::unique_ptr<oculon::EventsProvider> m_provider;
};
