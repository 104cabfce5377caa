#pragma once

#include "PreferencesHolder.h"
#include "core/archive/Player.h"
#include "core/archive/Provider.h"
#include "core/archive/SettingsStorage.h"
#include "core/archive/Video.h"
#include "core/archive/sources/SourceManager.h"
#include "core/devices/DeviceAuthentication.h"
#include "core/zones/GeoZoneProvider.h"
#include "frontend/archive/AuthConnectionQml.h"
#include "frontend/archive/TimelineQml.h"
#include "frontend/archive/TrackPlayerQml.h"
#include "frontend/archive/VideoImpl.h"
#include "frontend/archive/sources/SourceManagerQml.h"
#include "frontend/archive/sources/SourceModel.h"
#include "frontend/archive/tracks/ArchiveTrackModelsQml.h"
#include "frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h"
#include "frontend/archive/tracks/BroadcastArchiveTrackProviderImpl.h"
#include "frontend/archive/tracks/TrackArchiveQml.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/tracks/TracksDisplaySettingsQml.h"
#include "orvex-oculon/preferences/ArchivePreferences.h"

#include <rest/HttpWsClient>
#include <rest/HttpWsConnection>

#include <QQmlEngine>

#include <memory>

namespace oculon {

using ArchivePreferencesHolder = PreferencesHolder<ArchivePreferences>;

/// The archive's meta types: the four playback adapters and QSet<int>. "SourceQml" of
/// "Archive.Core" is among the client's uncreatable types.
void registerArchiveTypes();

/// The archive server's connection objects as the settings file describes them. Members go in
/// reverse order: the login and the client before the connection, the storage last.
struct ArchiveConnection
{
    std::unique_ptr<orvex::archive::core::SettingsStorage> storage;
    /// The settings as stored when the objects were made.
    orvex::archive::core::Settings settings;
    std::unique_ptr<zelt::rest::HttpWsConnection> connection;
    std::unique_ptr<zelt::rest::HttpWsClient> client;
    std::unique_ptr<orvexcore::DeviceAuthentication> login;
};

/// Reads the archive settings from \a settingsFile (\a defaults where it has none) and builds the
/// connection, its client and the login (both named "Archive") over them; the connection hears of
/// every successful login first (applyArchiveAccessTokens), and a refused token brings a new
/// login (keepArchiveLogin).
ArchiveConnection makeArchiveConnection(const orvex::archive::core::Settings& defaults, const QString& settingsFile);

/// Keeps the settings file in step with the connection, the login and \a control, and starts the
/// connection and the login when the stored settings ask to connect on start-up
/// (connectArchiveSettings, then setupArchiveConnection).
void wireArchiveConnection(const ArchiveConnection& archive, orvex::archive::frontend::AuthConnectionQml* control);

/// Hands the access token of every successful archive login to the archive connection, before
/// anything else hears of the login.
void applyArchiveAccessTokens(orvexcore::DeviceAuthentication* archiveRestAuth,
                              zelt::rest::HttpWsConnection* archiveRestConnection);

/// A request whose archive token the server refused drops that token and the archive login to
/// IDLE, and a new login follows with the refresh token held; a refused refresh token falls back
/// to login and password only once the operator typed a password in this run (the storage keeps
/// none). A login that could not reach the server is tried again. Both at the connection's retry interval at most
/// (orvexcore::LoginKeeper, a child of the login).
void keepArchiveLogin(orvexcore::DeviceAuthentication* archiveRestAuth,
                      zelt::rest::HttpWsConnection* archiveRestConnection);

/// Keeps the archive settings storage in step with the connection's addresses and with every
/// successful login, then starts the connection and the login when the stored settings ask to
/// connect on start-up. A new REST address drops the stored refresh token, which belongs to the
/// old server. The three objects outlive the connections made here.
void connectArchiveSettings(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            zelt::rest::HttpWsConnection* archiveRestConnection,
                            orvexcore::DeviceAuthentication* archiveRestAuth);

/// Keeps the source model in step with the source manager: every source the manager holds each
/// time the connection becomes connected (which also asks the server), every source added, and a
/// row leaves before its source is removed. All three outlive the connections made here.
void connectArchiveSource(zelt::rest::HttpWsConnection* archiveConnection,
                          orvex::archive::core::SourceManager* sourceManager,
                          orvex::archive::frontend::SourceModel* sourceModel);

/// The link may come up before the login that its requests need has ended, and the server then
/// refuses the request for its sources: each successful login over a connected link asks again,
/// so the list never stays empty until the next reconnection. The source model is the context.
void askForArchiveSourcesAfterLogin(orvexcore::DeviceAuthentication* archiveRestAuth,
                                    zelt::rest::HttpWsConnection* archiveConnection,
                                    orvex::archive::core::SourceManager* sourceManager,
                                    orvex::archive::frontend::SourceModel* sourceModel);

/// Writes the operator's connect-on-start-up choice into the storage at once.
void setupArchiveConnection(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            orvex::archive::frontend::AuthConnectionQml* archiveConnection);

/// After a new broadcast address the storage has moved the RTSP host along; the video takes the
/// stored stream address for its next connection, so video and tracks come from one server.
/// Connected after connectArchiveSettings, which updates the storage first.
void followArchiveStreamAddress(zelt::rest::HttpWsConnection* archiveRestConnection,
                                orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                                orvex::archive::frontend::VideoImpl* archiveVideo);

/// The source manager's facade and list model, published as "archiveSourceManager" and
/// "archiveSourceModel" and wired by connectArchiveSource and, given the archive login, by
/// askForArchiveSourcesAfterLogin.
struct ArchiveSourceObjects
{
    orvex::archive::frontend::SourceManagerQml* manager;
    orvex::archive::frontend::SourceModel* model;
};
ArchiveSourceObjects publishArchiveSources(QQmlEngine& engine, zelt::rest::HttpWsConnection* archiveConnection,
                                           orvex::archive::core::SourceManager* sourceManager,
                                           orvexcore::DeviceAuthentication* archiveRestAuth = nullptr);

/// The track player ("archivePlayer") and then the timeline ("archiveTimeline").
struct ArchivePlaybackObjects
{
    orvex::archive::frontend::TrackPlayerQml* player;
    orvex::archive::frontend::TimelineQml* timeline;
};
ArchivePlaybackObjects publishArchivePlayback(QQmlEngine& engine,
                                              const std::shared_ptr<orvex::archive::core::Player>& player,
                                              const std::shared_ptr<orvex::archive::core::Video>& video,
                                              orvex::archive::core::Provider* provider,
                                              zelt::rest::HttpWsConnection* connection,
                                              orvexcore::DeviceAuthentication* authentication, bool connectOnStartup);

/// The archive track search and broadcast objects. The two stores are main's alone (no QObject
/// parent); everything else is a child of the engine.
struct ArchiveTrackObjects
{
    std::shared_ptr<orvex::archive::frontend::BaseArchiveTrackObjectsProviderImpl> searchStore;
    orvex::archive::frontend::ArchiveTracksModel* searchModel = nullptr;
    orvex::archive::frontend::ArchiveFilteredTracksModelsQml* filteredModels = nullptr;
    orvex::archive::frontend::TrackArchiveQml* search = nullptr;
    std::shared_ptr<orvex::archive::frontend::BroadcastArchiveTrackProviderImpl> broadcastStore;
    orvex::archive::frontend::ArchiveTracksModel* broadcastModel = nullptr;
    orvex::archive::frontend::ArchiveBroadcastTracksModelsQml* broadcastModels = nullptr;
};
/// Creates and publishes them in start-up's order: the search store, "filteredArchiveTracksModel",
/// "archiveFilteredTracksModels", the search with the stored filter and its write-back into the
/// archive preferences, "trackArchiveProvider", "invalidDateTime", then the broadcast store over
/// \a messageSubscriber and "archiveBroadcastTracksModels".
ArchiveTrackObjects
publishArchiveTracks(QQmlEngine& engine, const std::shared_ptr<ArchivePreferencesHolder>& preferencesHolder,
                     oculon::GeoZoneProvider* archiveZones, orvex::archive::core::Provider* provider,
                     zelt::rest::MessageSubscriber* messageSubscriber, const DeviceUnitInfoModel* unitInfoModel,
                     const TracksDisplaySettingsQml& displaySettings);

/// Sets the search filter from the stored one, then copies every later change back into it.
/// Each handler holds a share of the holder.
void restoreArchiveTrackFilter(orvex::archive::frontend::TrackArchiveQml* search,
                               const std::shared_ptr<ArchivePreferencesHolder>& preferencesHolder);

/// "BroadcastArchiveSelection" and "FilteredArchiveSelection" of "Archive.Types" 1.0, two
/// objects over the two stores; registered once the main window is loaded.
void registerArchiveSelections(orvex::archive::frontend::ArchiveTrackObjectsProvider* broadcastStore,
                               orvex::archive::frontend::ArchiveTrackObjectsProvider* searchStore);

} // namespace oculon
