#pragma once

#include "frontend/archive/tracks/ArchiveTrackObjectsProvider.h"

#include <QAbstractListModel>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// One archive track store as a list model: row i is the store's row i, the roles are the
/// store's ArchiveRoles. Nothing is copied: reads go to the store, the three writable roles
/// ("selected", "showInfo", "currentPointIndex") write into its record.
class ArchiveTracksModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /// The store must outlive the model.
    ArchiveTracksModel(gsl::not_null<ArchiveTrackObjectsProvider*> provider, QObject* parent = nullptr);
    ~ArchiveTracksModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// An invalid value for a row the store does not hold or a role outside the table.
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The point at the record's current index; the last point when none is set or the index lies
    /// outside the points; null for a track without points.
    static const orvexcore::TrackPoint* currentTrackPoint(const ArchiveTrackObject& track);

private:
    void connectToProvider();
    void forgetItem() const;

    gsl::not_null<ArchiveTrackObjectsProvider*> m_provider;
    /// The information map built last and its row: the filtered views test a changed row one
    /// after another, and each reads the map. Forgotten on every change of the store.
    mutable int m_itemRow = -1;
    mutable QVariant m_item;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
