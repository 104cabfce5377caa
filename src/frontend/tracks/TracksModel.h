#pragma once

#include "frontend/tracks/TrackObjectsProvider.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QTimer>

#include <gsl/pointers>

#include <map>

namespace oculon {

/// The live tracks as a flat list model: row i is the provider's track i, one role per presented
/// value. The provider's change signals become the model's row notifications.
class TracksModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /// The provider must outlive the model.
    explicit TracksModel(gsl::not_null<TrackObjectsProvider*> provider, QObject* parent = nullptr);
    ~TracksModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// A track without points gives invalid values for the roles seen at its current point.
    QVariant data(const QModelIndex& index, int role) const override;
    /// Writes the selection or the current point index (refused outside the track's points)
    /// straight into the provider's record; the provider announces nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    /// The point at the track's current index, or its last point when none is set or the index
    /// lies outside the points; null for a track without points.
    static const orvexcore::TrackPoint* currentTrackPoint(const TrackObject& track);

private:
    void connectToProvider();
    void forgetItem() const;
    /// Announces the kept rows: each run of neighbouring rows as one change with the roles of
    /// all of them.
    void announceKeptUpdates();
    /// Announces the kept rows now, or once the views have had their pause when the last
    /// announcement kept them busy.
    void announceWhenDue();

    /// Set between the store's updatesStarted and updatesFinished: the rows it updates are kept
    /// with their roles and announced together, so that each view walks its items once per
    /// message rather than once per row.
    bool m_keepingUpdates = false;
    std::map<int, QSet<int>> m_keptUpdates;

    /// When the views take long over an announcement, the store's next messages are announced
    /// together after a pause as long as that work: a row updated several times meanwhile is
    /// announced once, with its newest state, and the thread keeps time to paint and to read
    /// the messages. Insertions, removals and resets still announce the kept rows first.
    QTimer m_announceTimer;
    QElapsedTimer m_sinceAnnouncement;
    qint64 m_announcementCostMs = 0;

    gsl::not_null<TrackObjectsProvider*> m_provider;
    /// The information map built last and its row: the views filter a changed row one after
    /// another, and each reads the map. Forgotten on every change of the store.
    mutable int m_itemRow = -1;
    mutable QVariant m_item;
};

} // namespace oculon
