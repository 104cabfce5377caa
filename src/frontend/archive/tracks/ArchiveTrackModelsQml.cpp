#include "frontend/archive/tracks/ArchiveTrackModelsQml.h"

#include "frontend/archive/tracks/filters/TrackRoleFilter.h"

namespace orvex {
namespace archive {
namespace frontend {

using TrackRoles = ArchiveTrackObjectsProvider;

ArchiveFilteredTracksModelsQml::ArchiveFilteredTracksModelsQml(gsl::not_null<ArchiveTracksModel*> model,
                                                               gsl::not_null<ArchiveTrackObjectsProvider*> provider,
                                                               QObject* parent)
    : QObject(parent)
    , m_provider(provider)
    , m_selectedModel(createProxyModel(TrackRoles::SelectedRole, this))
    , m_showInfoModel(createProxyModel(TrackRoles::ShowInfoRole, this))
{
    m_selectedModel->setSourceModel(model);
    m_showInfoModel->setSourceModel(model);
}

ArchiveFilteredTracksModelsQml::~ArchiveFilteredTracksModelsQml() = default;

oculon::CompositeFiltrationProxyModel* ArchiveFilteredTracksModelsQml::createProxyModel(int role, QObject* parent)
{
    oculon::CompositeFiltrationProxyModel::Filters filters;
    filters.emplace(0, std::make_shared<TrackRoleFilter>(role));
    return new oculon::CompositeFiltrationProxyModel(std::move(filters), true, parent);
}

QObject* ArchiveFilteredTracksModelsQml::showInfoModel() const
{
    return m_showInfoModel;
}

QObject* ArchiveFilteredTracksModelsQml::selectedTracksModel() const
{
    return m_selectedModel;
}

ArchiveBroadcastTracksModelsQml::ArchiveBroadcastTracksModelsQml(gsl::not_null<ArchiveTracksModel*> model,
                                                                 gsl::not_null<ArchiveTrackObjectsProvider*> provider,
                                                                 DeviceUnitInfoModelPtr unitInfoModel,
                                                                 const oculon::TracksDisplaySettingsQml& settings,
                                                                 QObject* parent)
    : TracksModelsQml(model, unitInfoModel, settings,
                      Roles {TrackRoles::DataRole, TrackRoles::CachedRole, TrackRoles::PriorityRole,
                             TrackRoles::SelectedRole, TrackRoles::HasDerivativeRole},
                      parent)
    , m_provider(provider)
{
    connectToSignals(settings);
    // The saved choice marks the priority tracks from the start, not only after the next change.
    m_provider->setPriority(settings.priorityMode(), settings.priorityCount());
}

ArchiveBroadcastTracksModelsQml::~ArchiveBroadcastTracksModelsQml() = default;

void ArchiveBroadcastTracksModelsQml::reset()
{
    m_provider->resetTracks();
}

void ArchiveBroadcastTracksModelsQml::connectToSignals(const oculon::TracksDisplaySettingsQml& settings)
{
    using Settings = oculon::TracksDisplaySettingsQml;
    connect(&settings, &Settings::priorityCountChanged, this,
            [this, &settings](int count) { m_provider->setPriority(settings.priorityMode(), count); });
    connect(&settings, &Settings::priorityModeChanged, this, [this, &settings](orvexcore::PriorityMode::Value mode) {
        m_provider->setPriority(mode, settings.priorityCount());
    });
}

ArchiveTargetSelectionQml::ArchiveTargetSelectionQml(gsl::not_null<ArchiveTrackObjectsProvider*> provider,
                                                     QObject* parent)
    : QObject(parent)
    , m_provider(provider)
{ }

ArchiveTargetSelectionQml::~ArchiveTargetSelectionQml() = default;

void ArchiveTargetSelectionQml::selectTrack(const orvexcore::TrackId& trackId)
{
    m_provider->toggleSelection(trackId);
}

void ArchiveTargetSelectionQml::showInfoTrack(const orvexcore::TrackId& trackId)
{
    m_provider->toggleShowInfo(trackId);
}

} // namespace frontend
} // namespace archive
} // namespace orvex
