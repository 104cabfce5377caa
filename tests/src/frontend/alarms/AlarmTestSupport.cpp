#include "AlarmTestSupport.h"

namespace zelttest {

orvexcore::AlarmEvent alarmEvent(int second, int pointIndex, orvexcore::AlarmLevel::Value level,
                                 orvexcore::AlarmLevel::Value previous, orvexcore::ObjectClass::Value objectClass)
{
    orvexcore::AlarmEvent event;
    event.pointIndex = pointIndex;
    event.previousLevel = previous;
    event.currentLevel = level;
    event.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(second);
    event.priorityScore = 0.5;
    event.objectClass = objectClass;
    return event;
}

orvexcore::Track alarmTrack(int source, int points, const QList<orvexcore::AlarmEvent>& events)
{
    orvexcore::Track track;
    track.id.source = source;
    track.id.unique = QStringLiteral("u%1").arg(source);
    track.id.unit = QStringLiteral("r1");
    track.id.device = QStringLiteral("d1");
    for (int i = 0; i < points; ++i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.0 + source * 1e-3 + i * 1e-5, 37.0, 100 + i);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(i);
        track.points.append(point);
    }
    track.alarmEvents = events;
    return track;
}

JournalRecorder::JournalRecorder(oculon::AlarmObjectsProvider& journal)
{
    using J = oculon::AlarmObjectsProvider;
    const auto range = [this](const char* what) {
        return [this, what](int first, int last) {
            m_events.push_back(std::string(what) + " " + std::to_string(first) + " " + std::to_string(last));
        };
    };
    QObject::connect(&journal, &J::aboutToInsert, range("aboutToInsert"));
    QObject::connect(&journal, &J::inserted, range("inserted"));
    QObject::connect(&journal, &J::aboutToRemove, range("aboutToRemove"));
    QObject::connect(&journal, &J::removed, range("removed"));
    QObject::connect(&journal, &J::updated, [this](int index) { m_events.push_back("updated " + std::to_string(index)); });
    QObject::connect(&journal, &J::selectedChanged, [this](const orvexcore::TrackId& id, bool value) {
        m_events.push_back("selected " + std::to_string(id.source) + " " + std::to_string(value));
    });
}

std::vector<std::string> JournalRecorder::take()
{
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

} // namespace zelttest
