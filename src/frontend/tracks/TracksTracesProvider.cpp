#include "frontend/tracks/TracksTracesProvider.h"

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
