#include "ArchiveWiring.h"

#include "core/devices/LoginKeeper.h"
#include "frontend/archive/tracks/ArchiveTracksModel.h"

#include <QDateTime>
#include <QPointer>
#include <QQmlContext>
#include <QSet>
#include <QUrl>

namespace oculon {

using orvexcore::DeviceAuthentication;
using orvexcore::DeviceAuthenticationState;
namespace archivefrontend = orvex::archive::frontend;

void registerArchiveTypes()
{
    qRegisterMetaType<archivefrontend::AuthConnectionQml*>();
    qRegisterMetaType<archivefrontend::PlayerQml*>();
    qRegisterMetaType<archivefrontend::VideoQml*>();
    qRegisterMetaType<archivefrontend::SegmentsProviderQml*>();
    qRegisterMetaType<QSet<int>>();
}

ArchiveConnection makeArchiveConnection(const orvex::archive::core::Settings& defaults, const QString& settingsFile)
{
    ArchiveConnection archive;
    archive.storage = std::make_unique<orvex::archive::core::SettingsStorage>(defaults, settingsFile);
    archive.settings = archive.storage->settings();
    const zelt::rest::ServerEntrySettings& entry = archive.settings.restEntry;
    archive.connection = std::make_unique<zelt::rest::HttpWsConnection>(entry.httpAddress, entry.broadcastAddress,
                                                                        QStringLiteral("Archive"));
    archive.client = std::make_unique<zelt::rest::HttpWsClient>(archive.connection.get());
    archive.login = std::make_unique<DeviceAuthentication>(entry.httpAddress,
                                                           http::Credentials {entry.login, QString()},
                                                           archive.settings.refreshToken, QStringLiteral("Archive"));
    applyArchiveAccessTokens(archive.login.get(), archive.connection.get());
    keepArchiveLogin(archive.login.get(), archive.connection.get());
    return archive;
}

void wireArchiveConnection(const ArchiveConnection& archive, archivefrontend::AuthConnectionQml* control)
{
    connectArchiveSettings(archive.storage.get(), archive.connection.get(), archive.login.get());
    setupArchiveConnection(archive.storage.get(), control);
}

void applyArchiveAccessTokens(DeviceAuthentication* archiveRestAuth,
                              zelt::rest::HttpWsConnection* archiveRestConnection)
{
    QObject::connect(
        archiveRestAuth, &DeviceAuthentication::stateChanged, archiveRestAuth,
        [archiveRestAuth, archiveRestConnection](DeviceAuthenticationState::Value state) {
            if (state == DeviceAuthenticationState::SUCCESS)
                archiveRestConnection->setAccessToken(archiveRestAuth->tokens().accessToken);
        },
        Qt::DirectConnection);
}

void keepArchiveLogin(DeviceAuthentication* archiveRestAuth, zelt::rest::HttpWsConnection* archiveRestConnection)
{
    QPointer<zelt::rest::HttpWsConnection> connection(archiveRestConnection);
    auto* keeper = new orvexcore::LoginKeeper(
        archiveRestAuth,
        {[connection] { return connection ? connection->timings().retry : orvexcore::ConnectionTimings().retry; },
         [connection] { return connection && connection->isStarted(); },
         // The storage keeps no password: one is held only once the operator typed it in this run.
         [archiveRestAuth] { return !archiveRestAuth->credentials().password.isEmpty(); }});
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::tokenRejected, keeper,
                     &orvexcore::LoginKeeper::tokenRefused, Qt::DirectConnection);
}

void connectArchiveSettings(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            zelt::rest::HttpWsConnection* archiveRestConnection, DeviceAuthentication* archiveRestAuth)
{
    // The stored refresh token was issued by the old server: it goes in the same write, so it never
    // reaches the new address, not even at the next start.
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::httpSettingsChanged, archiveRestConnection,
                     [archiveSettingsStorage](const http::ConnectionSettings& settings) {
                         archiveSettingsStorage->changeHttpServer(settings);
                     });
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::webSocketSettingsChanged,
                     archiveRestConnection, [archiveSettingsStorage](const http::ConnectionSettings& settings) {
                         archiveSettingsStorage->setWebsocketSettings(settings);
                     });
    QObject::connect(archiveRestAuth, &DeviceAuthentication::stateChanged, archiveRestAuth,
                     [archiveSettingsStorage, archiveRestAuth](DeviceAuthenticationState::Value state) {
                         if (state == DeviceAuthenticationState::SUCCESS) {
                             archiveSettingsStorage->setAuthSettings(archiveRestAuth->credentials(),
                                                                     archiveRestAuth->tokens().refreshToken);
                         }
                     });
    // Whether to contact the archive is decided once, from the flag stored now.
    if (archiveSettingsStorage->settings().connectOnStartup) {
        archiveRestConnection->restart(false);
        archiveRestAuth->start();
    }
}

namespace {

/// The sources the manager holds into the model; a manager that holds none asks the server, whose
/// list arrives through sourceAdded.
void fillArchiveSourceModel(orvex::archive::core::SourceManager* sourceManager,
                            archivefrontend::SourceModel* sourceModel)
{
    for (orvex::archive::core::Source* source : sourceManager->findAll())
        sourceModel->addSource(source);
}

} // namespace

void connectArchiveSource(zelt::rest::HttpWsConnection* archiveConnection,
                          orvex::archive::core::SourceManager* sourceManager, archivefrontend::SourceModel* sourceModel)
{
    const orvex::archive::core::SourceManagerSignals* managerSignals = sourceManager->sourceManagerSignals();
    QObject::connect(archiveConnection, &zelt::rest::HttpWsConnection::stateChanged, managerSignals,
                     [sourceManager, sourceModel](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED)
                             fillArchiveSourceModel(sourceManager, sourceModel);
                     });
    QObject::connect(managerSignals, &orvex::archive::core::SourceManagerSignals::sourceAdded, sourceModel,
                     [sourceModel](orvex::archive::core::Source* source) { sourceModel->addSource(source); });
    QObject::connect(managerSignals, &orvex::archive::core::SourceManagerSignals::sourceAboutToRemove, sourceModel,
                     &archivefrontend::SourceModel::removeSource);
}

void askForArchiveSourcesAfterLogin(DeviceAuthentication* archiveRestAuth,
                                    zelt::rest::HttpWsConnection* archiveConnection,
                                    orvex::archive::core::SourceManager* sourceManager,
                                    archivefrontend::SourceModel* sourceModel)
{
    QObject::connect(archiveRestAuth, &DeviceAuthentication::stateChanged, sourceModel,
                     [archiveConnection, sourceManager, sourceModel](DeviceAuthenticationState::Value state) {
                         if (state == DeviceAuthenticationState::SUCCESS
                             && archiveConnection->state() == zelt::rest::ConnectionState::CONNECTED)
                             fillArchiveSourceModel(sourceManager, sourceModel);
                     });
}

void setupArchiveConnection(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            archivefrontend::AuthConnectionQml* archiveConnection)
{
    QObject::connect(archiveConnection, &archivefrontend::AuthConnectionQml::connectOnStartupChanged, archiveConnection,
                     [archiveSettingsStorage](bool connectOnStartup) {
                         archiveSettingsStorage->setConnectOnStartup(connectOnStartup);
                     });
}

void followArchiveStreamAddress(zelt::rest::HttpWsConnection* archiveRestConnection,
                                orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                                archivefrontend::VideoImpl* archiveVideo)
{
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::webSocketSettingsChanged, archiveVideo,
                     [archiveSettingsStorage, archiveVideo](const http::ConnectionSettings&) {
                         archiveVideo->setUrl(
                             archivefrontend::VideoImpl::rtspUrl(archiveSettingsStorage->settings().mediaStream.rtsp));
                     });
}

ArchiveSourceObjects publishArchiveSources(QQmlEngine& engine, zelt::rest::HttpWsConnection* archiveConnection,
                                           orvex::archive::core::SourceManager* sourceManager,
                                           DeviceAuthentication* archiveRestAuth)
{
    auto* manager = new archivefrontend::SourceManagerQml(sourceManager, &engine);
    auto* model = new archivefrontend::SourceModel({}, &engine);
    connectArchiveSource(archiveConnection, sourceManager, model);
    if (archiveRestAuth)
        askForArchiveSourcesAfterLogin(archiveRestAuth, archiveConnection, sourceManager, model);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("archiveSourceManager"), manager);
    context->setContextProperty(QStringLiteral("archiveSourceModel"), model);
    return {manager, model};
}

ArchivePlaybackObjects publishArchivePlayback(QQmlEngine& engine,
                                              const std::shared_ptr<orvex::archive::core::Player>& player,
                                              const std::shared_ptr<orvex::archive::core::Video>& video,
                                              orvex::archive::core::Provider* provider,
                                              zelt::rest::HttpWsConnection* connection,
                                              DeviceAuthentication* authentication, bool connectOnStartup)
{
    auto* trackPlayer = new archivefrontend::TrackPlayerQml(player, video, provider, connection, authentication,
                                                            connectOnStartup, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("archivePlayer"), trackPlayer);
    auto* timeline = new archivefrontend::TimelineQml(*player, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("archiveTimeline"), timeline);
    return {trackPlayer, timeline};
}

void restoreArchiveTrackFilter(archivefrontend::TrackArchiveQml* search,
                               const std::shared_ptr<ArchivePreferencesHolder>& preferencesHolder)
{
    using Search = archivefrontend::TrackArchiveQml;
    const TrackArchiveDisplay& stored = preferencesHolder->get().trackDisplay;
    search->setDevices(stored.devices);
    search->setMinDateTime(stored.timeInterval.first);
    search->setMaxDateTime(stored.timeInterval.second);
    search->setObjectClassesValues(stored.objectClasses);
    search->setMinPriorityScore(stored.priorityScore.first);
    search->setMaxPriorityScore(stored.priorityScore.second);
    search->setAlarmLevelsValues(stored.alarmLevels);
    search->setMinAlarmEventsCount(stored.minAlarmEventsCount);

    const std::shared_ptr<ArchivePreferencesHolder> holder = preferencesHolder;
    QObject::connect(search, &Search::devicesChanged, search,
                     [holder](const QList<QString>& devices) { holder->get().trackDisplay.devices = devices; });
    QObject::connect(search, &Search::minDateTimeChanged, search, [holder](const QDateTime& dateTime) {
        auto& interval = holder->get().trackDisplay.timeInterval;
        interval = {dateTime, interval.second};
    });
    QObject::connect(search, &Search::maxDateTimeChanged, search, [holder](const QDateTime& dateTime) {
        auto& interval = holder->get().trackDisplay.timeInterval;
        interval = {interval.first, dateTime};
    });
    QObject::connect(search, &Search::objectClassesChanged, search, [holder](const QList<QString>& names) {
        auto& classes = holder->get().trackDisplay.objectClasses;
        classes.clear();
        for (const QString& name : names)
            classes.append(orvexcore::ObjectClass::fromString(name));
    });
    QObject::connect(search, &Search::minPriorityScoreChanged, search,
                     [holder](double score) { holder->get().trackDisplay.priorityScore.first = score; });
    QObject::connect(search, &Search::maxPriorityScoreChanged, search,
                     [holder](double score) { holder->get().trackDisplay.priorityScore.second = score; });
    QObject::connect(search, &Search::alarmLevelsChanged, search, [holder](const QList<QString>& names) {
        auto& levels = holder->get().trackDisplay.alarmLevels;
        levels.clear();
        for (const QString& name : names)
            levels.append(orvexcore::AlarmLevel::fromString(name));
    });
    QObject::connect(search, &Search::minAlarmEventsCountChanged, search,
                     [holder](int count) { holder->get().trackDisplay.minAlarmEventsCount = count; });
}

ArchiveTrackObjects publishArchiveTracks(QQmlEngine& engine,
                                         const std::shared_ptr<ArchivePreferencesHolder>& preferencesHolder,
                                         GeoZoneProvider* archiveZones, orvex::archive::core::Provider* provider,
                                         zelt::rest::MessageSubscriber* messageSubscriber,
                                         const DeviceUnitInfoModel* unitInfoModel,
                                         const TracksDisplaySettingsQml& displaySettings)
{
    QQmlContext* context = engine.rootContext();
    ArchiveTrackObjects objects;
    objects.searchStore = std::make_shared<archivefrontend::BaseArchiveTrackObjectsProviderImpl>();
    objects.searchModel = new archivefrontend::ArchiveTracksModel(objects.searchStore.get(), &engine);
    context->setContextProperty(QStringLiteral("filteredArchiveTracksModel"), objects.searchModel);
    objects.filteredModels
        = new archivefrontend::ArchiveFilteredTracksModelsQml(objects.searchModel, objects.searchStore.get(), &engine);
    context->setContextProperty(QStringLiteral("archiveFilteredTracksModels"), objects.filteredModels);
    objects.search
        = new archivefrontend::TrackArchiveQml(objects.searchStore.get(), archiveZones, provider,
                                               preferencesHolder->get().trackProvider.maxTracksCount, &engine);
    restoreArchiveTrackFilter(objects.search, preferencesHolder);
    context->setContextProperty(QStringLiteral("trackArchiveProvider"), objects.search);
    context->setContextProperty(QStringLiteral("invalidDateTime"), QVariant::fromValue(QDateTime()));
    objects.broadcastStore = std::make_shared<archivefrontend::BroadcastArchiveTrackProviderImpl>(messageSubscriber);
    objects.broadcastModel = new archivefrontend::ArchiveTracksModel(objects.broadcastStore.get(), &engine);
    objects.broadcastModels = new archivefrontend::ArchiveBroadcastTracksModelsQml(
        objects.broadcastModel, objects.broadcastStore.get(), unitInfoModel, displaySettings, &engine);
    context->setContextProperty(QStringLiteral("archiveBroadcastTracksModels"), objects.broadcastModels);
    return objects;
}

void registerArchiveSelections(archivefrontend::ArchiveTrackObjectsProvider* broadcastStore,
                               archivefrontend::ArchiveTrackObjectsProvider* searchStore)
{
    qmlRegisterSingletonType<archivefrontend::ArchiveTargetSelectionQml>(
        "Archive.Types", 1, 0, "BroadcastArchiveSelection",
        [broadcastStore](QQmlEngine* engine, QJSEngine*) -> QObject* {
            return new archivefrontend::ArchiveTargetSelectionQml(broadcastStore, engine);
        });
    qmlRegisterSingletonType<archivefrontend::ArchiveTargetSelectionQml>(
        "Archive.Types", 1, 0, "FilteredArchiveSelection", [searchStore](QQmlEngine* engine, QJSEngine*) -> QObject* {
            return new archivefrontend::ArchiveTargetSelectionQml(searchStore, engine);
        });
}

} // namespace oculon
