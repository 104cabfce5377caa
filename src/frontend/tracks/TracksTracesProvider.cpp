#include "frontend/tracks/TracksTracesProvider.h"

#include <core/devices/DeviceManager.h>

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <exception>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

} // namespace

const char* const TracksTracesProvider::tracesTag = "traces";
const quint32 TracksTracesProvider::maxTracesCapacity = 50000;

TracksTracesProvider::TracksTracesProvider(std::shared_ptr<TrackObjectsProvider> provider,
                                           const QString& cacheFileName, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_cacheFileName(cacheFileName)
{
    connect(m_provider.get(), &TrackObjectsProvider::trackPointsReceived, this,
            &TracksTracesProvider::onTrackPointsReceived);
    load();
}

TracksTracesProvider::~TracksTracesProvider()
{
    save();
}

TracksTracesProvider::Traces TracksTracesProvider::traces(const orvexcore::Device::ID& deviceId) const
{
    const auto history = m_traces.find(deviceId);
    if (history == m_traces.end())
        return {};
    return Traces(history->second.begin(), history->second.end());
}

void TracksTracesProvider::clear()
{
    for (auto& entry : m_traces)
        entry.second.clear();
}

void TracksTracesProvider::onTrackPointsReceived(const orvexcore::DeviceID& deviceId,
                                                 const std::vector<orvexcore::TrackPoint>& points)
{
    // Every device that sent a track list gets its entry, also for a list without points.
    History& history = m_traces[deviceId];
    for (const orvexcore::TrackPoint& point : points)
        history.emplace_back(point.geometry.x, point.geometry.y);
    if (history.size() > maxTracesCapacity)
        history.erase(history.begin(), history.begin() + static_cast<long>(history.size() - maxTracesCapacity));
}

void TracksTracesProvider::followDevices(orvexcore::DeviceManager& registry)
{
    // Nothing shows the history of a device that is gone, and nothing would ever remove it.
    for (auto entry = m_traces.begin(); entry != m_traces.end();) {
        if (registry.contains(entry->first))
            ++entry;
        else
            entry = m_traces.erase(entry);
    }
    connect(&registry, &orvexcore::DeviceManager::removed, this,
            [this](const orvexcore::Device::ID& id) { m_traces.erase(id); });
    connect(&registry, &orvexcore::DeviceManager::idChanged, this, &TracksTracesProvider::onDeviceIdChanged);
}

void TracksTracesProvider::onDeviceIdChanged(const orvexcore::DeviceID& previous, const orvexcore::DeviceID& current)
{
    // The live track store reports the device's points under its new id from now on; what it
    // recorded under the old one is the same radar's.
    const auto history = m_traces.find(previous);
    if (history == m_traces.end())
        return;
    History moved = std::move(history->second);
    m_traces.erase(history);
    m_traces[current] = std::move(moved);
}

void TracksTracesProvider::load()
{
    try {
        const QJsonObject object = json::fromFile(m_cacheFileName);
        m_traces = json::fromObject<std::map<QString, History>>(object, QString::fromLatin1(tracesTag));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load tracks traces: " << error.what();
    }
}

void TracksTracesProvider::save() const
{
    try {
        QJsonObject object;
        object.insert(QString::fromLatin1(tracesTag), json::toValue(m_traces));
        json::toFile(object, m_cacheFileName);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save tracks traces: " << error.what();
    }
}

} // namespace oculon
