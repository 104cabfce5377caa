#include "TrackSignalRecorder.h"

#include <algorithm>

namespace zelttest {

using oculon::TrackObjectsProvider;

TrackSignalRecorder::TrackSignalRecorder(TrackObjectsProvider& provider)
{
    QObject::connect(&provider, &TrackObjectsProvider::updated, [this](int index, const QSet<int>& roles) {
        std::vector<int> sorted(roles.begin(), roles.end());
        std::sort(sorted.begin(), sorted.end());
        std::string text = "updated " + std::to_string(index) + " {";
        for (std::size_t i = 0; i < sorted.size(); ++i)
            text += (i ? "," : "") + std::to_string(sorted[i]);
        m_events.push_back(text + "}");
    });
    QObject::connect(&provider, &TrackObjectsProvider::aboutToInsert,
                     [this](int index) { m_events.push_back("aboutToInsert " + std::to_string(index)); });
    QObject::connect(&provider, &TrackObjectsProvider::inserted,
                     [this](int index) { m_events.push_back("inserted " + std::to_string(index)); });
    QObject::connect(&provider, &TrackObjectsProvider::aboutToRemove,
                     [this](int index) { m_events.push_back("aboutToRemove " + std::to_string(index)); });
    QObject::connect(&provider, &TrackObjectsProvider::removed,
                     [this](int index) { m_events.push_back("removed " + std::to_string(index)); });
    QObject::connect(&provider, &TrackObjectsProvider::trackPointsReceived,
                     [this](const orvexcore::DeviceID& device, const std::vector<orvexcore::TrackPoint>& points) {
                         m_events.push_back("points " + device.toStdString() + " " + std::to_string(points.size()));
                     });
    QObject::connect(&provider, &TrackObjectsProvider::aboutToReset, [this] { m_events.push_back("aboutToReset"); });
    QObject::connect(&provider, &TrackObjectsProvider::resetCompleted,
                     [this] { m_events.push_back("resetCompleted"); });
}

std::vector<std::string> TrackSignalRecorder::take()
{
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

} // namespace zelttest
