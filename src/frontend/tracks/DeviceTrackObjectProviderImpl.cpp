#include "frontend/tracks/DeviceTrackObjectProviderImpl.h"

#include <core/devices/DeviceConnection.h>

#include <http/WebSocketClient>
#include <json/JsonParser>

#include <algorithm>

namespace oculon {

namespace {

const QString tracksType = QStringLiteral("tracks");
const QString removeTracksType = QStringLiteral("removetracks");

} // namespace

DeviceTrackObjectsProviderImpl::DeviceTrackObjectsProviderImpl(DeviceUnitInfoProviderPtr deviceUnitInfoProvider,
                                                               gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                                                               QObject* parent)
    : BaseTrackObjectsProviderImpl(deviceUnitInfoProvider, "Device", parent)
    , m_deviceManager(deviceManager)
{
    connect(m_deviceManager, &orvexcore::DeviceManager::inserted, this,
            [this](orvexcore::Device& device) { follow(device); });
    connect(m_deviceManager, &orvexcore::DeviceManager::removed, this,
            [this](const orvexcore::Device::ID& id) { onDeviceRemoved(id); });
    connect(m_deviceManager, &orvexcore::DeviceManager::idChanged, this,
            [this](const orvexcore::Device::ID& prevId, const orvexcore::Device::ID& id) {
                onDeviceIdChanged(prevId, id);
            });
    for (auto& device : *m_deviceManager)
        follow(device);
}

DeviceTrackObjectsProviderImpl::~DeviceTrackObjectsProviderImpl()
{
    // The handlers point at this store; the devices may live on in the registry.
    for (const auto& followed : m_followed) {
        const auto found = m_deviceManager->find(*followed.id);
        if (found == m_deviceManager->end() || &found->connection() != followed.connection)
            continue;
        auto& webSocket = found->connection().webSocketClient();
        webSocket.unregisterHandler(tracksType);
        webSocket.unregisterHandler(removeTracksType);
    }
}

void DeviceTrackObjectsProviderImpl::follow(orvexcore::Device& device)
{
    orvexcore::DeviceConnection& connection = device.connection();
    const bool followed = std::any_of(m_followed.begin(), m_followed.end(), [&connection](const FollowedDevice& entry) {
        return entry.connection == &connection;
    });
    if (followed)
        return;
    auto id = std::make_shared<orvexcore::DeviceID>(device.id());
    m_followed.push_back({&connection, id});

    auto& webSocket = connection.webSocketClient();
    webSocket.registerHandler(tracksType, [this, id](const QJsonObject& message) { processTracks(*id, message); });
    webSocket.registerHandler(removeTracksType, [this](const QJsonObject& message) { processRemove(message, true); });

    connect(&connection, &orvexcore::DeviceConnection::stateChanged, this,
            [this, id](orvexcore::DeviceConnectionState::Value state) {
                if (state == orvexcore::DeviceConnectionState::DISCONNECTED)
                    releaseLiveTracks(*id);
            });
    const orvexcore::ID cameraUnit = device.camera().settings().id;
    const auto tracksSignals = device.camera().tracksSignals();
    connect(tracksSignals.get(), &orvexcore::CameraTracksSignals::currentTrackChanged, this,
            [this, id, cameraUnit](int number) {
                orvexcore::TrackId trackId;
                trackId.source = number;
                trackId.unit = cameraUnit;
                trackId.device = *id;
                processSetCurrentTrack(*id, trackId);
            });
    connect(tracksSignals.get(), &orvexcore::CameraTracksSignals::tracksChanged, this,
            [this, id](const orvexcore::TracksList& list) { processCameraTracksList(*id, list); });
}

std::vector<DeviceTrackObjectsProviderImpl::FollowedDevice>::iterator
DeviceTrackObjectsProviderImpl::findFollowed(const orvexcore::DeviceID& id)
{
    return std::find_if(m_followed.begin(), m_followed.end(),
                        [&id](const FollowedDevice& entry) { return *entry.id == id; });
}

void DeviceTrackObjectsProviderImpl::processTracks(const orvexcore::DeviceID& deviceId, const QJsonObject& object)
{
    // Read whole first: a message that fails to read changes nothing.
    const auto tracks = json::fromObject<QList<orvexcore::Track>>(object, tracksType);
    BaseTrackObjectsProviderImpl::processTracks(deviceId, tracks);
}

void DeviceTrackObjectsProviderImpl::releaseLiveTracks(const orvexcore::DeviceID& deviceId)
{
    // An outage is no reason to forget an alarm: the tracks go as a "removetracks" takes them,
    // those the operator was alarmed about into the cache, the others out of the store.
    bool left = false;
    for (int i = 0; i < count();) {
        const TrackObject& object = m_tracks[static_cast<std::size_t>(i)];
        if (object.cached || object.origin.id.device != deviceId) {
            ++i;
            continue;
        }
        left = true;
        if (keepsAlarms(object)) {
            // A cached twin in front of it may have gone.
            i = moveToCache(i) + 1;
            continue;
        }
        emit aboutToRemove(i);
        eraseTrack(i);
        emit removed(i);
    }
    // A flag held by a track that went, or that now ranks behind every live track as a cached
    // one, passes to the best of those left, as after a "removetracks".
    if (left)
        updatePriorityFlags();
}

void DeviceTrackObjectsProviderImpl::onDeviceRemoved(const orvexcore::DeviceID& id)
{
    const auto followed = findFollowed(id);
    if (followed == m_followed.end())
        return;
    // The device's objects are gone, and with them its handlers and connections.
    m_followed.erase(followed);
    releaseLiveTracks(id);
}

void DeviceTrackObjectsProviderImpl::onDeviceIdChanged(const orvexcore::DeviceID& prevId, const orvexcore::DeviceID& id)
{
    const auto followed = findFollowed(prevId);
    if (followed == m_followed.end())
        return;
    *followed->id = id;
    releaseLiveTracks(prevId);
}

} // namespace oculon
