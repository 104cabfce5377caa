#pragma once

#include "frontend/CompositeFiltrationProxyModel.h"
#include "frontend/archive/tracks/ArchiveTracksModel.h"
#include "frontend/tracks/TracksModelsQml.h"

#include <core/tracks/TrackId.h>

#include <QObject>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// Two views of the search results: the rows the operator selected (drawn on the map) and the
/// rows whose information window is open. Both follow the model's changes and never page it.
class ArchiveFilteredTracksModelsQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* showInfoModel READ showInfoModel NOTIFY showInfoModelChanged)
    Q_PROPERTY(QObject* selectedTracksModel READ selectedTracksModel NOTIFY selectedTracksModelChanged)

public:
    /// The model and the store must outlive the set.
    ArchiveFilteredTracksModelsQml(gsl::not_null<ArchiveTracksModel*> model,
                                   gsl::not_null<ArchiveTrackObjectsProvider*> provider, QObject* parent = nullptr);
    ~ArchiveFilteredTracksModelsQml() override;

    /// A proxy of the rows whose \a role is true.
    static oculon::CompositeFiltrationProxyModel* createProxyModel(int role, QObject* parent);

    QObject* showInfoModel() const;
    QObject* selectedTracksModel() const;

signals:
    void showInfoModelChanged(QObject*);
    void selectedTracksModelChanged(QObject*);

private:
    gsl::not_null<ArchiveTrackObjectsProvider*> m_provider;
    oculon::CompositeFiltrationProxyModel* m_selectedModel;
    oculon::CompositeFiltrationProxyModel* m_showInfoModel;
};

/// The map's target, information and track views over the broadcast tracks, filtered like the
/// live ones by the archive's display settings, whose priority mode and count reach the store.
class ArchiveBroadcastTracksModelsQml : public oculon::TracksModelsQml
{
    Q_OBJECT

public:
    /// Hands the settings' priority mode and count to the store at once and on every change.
    /// Everything given must outlive the set.
    ArchiveBroadcastTracksModelsQml(gsl::not_null<ArchiveTracksModel*> model,
                                    gsl::not_null<ArchiveTrackObjectsProvider*> provider,
                                    DeviceUnitInfoModelPtr unitInfoModel,
                                    const oculon::TracksDisplaySettingsQml& settings, QObject* parent = nullptr);
    ~ArchiveBroadcastTracksModelsQml() override;

    /// Empties the broadcast store; every view follows with one reset.
    Q_INVOKABLE void reset();

private:
    void connectToSignals(const oculon::TracksDisplaySettingsQml& settings);

    gsl::not_null<ArchiveTrackObjectsProvider*> m_provider;
};

/// Toggles the selection or the information window of a track, named by its identity, in one
/// store; QML has one over the broadcast store and one over the search store.
class ArchiveTargetSelectionQml : public QObject
{
    Q_OBJECT

public:
    /// The store must outlive the object.
    ArchiveTargetSelectionQml(gsl::not_null<ArchiveTrackObjectsProvider*> provider, QObject* parent = nullptr);
    ~ArchiveTargetSelectionQml() override;

    Q_INVOKABLE void selectTrack(const orvexcore::TrackId& trackId);
    Q_INVOKABLE void showInfoTrack(const orvexcore::TrackId& trackId);

private:
    gsl::not_null<ArchiveTrackObjectsProvider*> m_provider;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
