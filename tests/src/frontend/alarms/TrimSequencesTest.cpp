#include "AlarmTestSupport.h"
#include "EventLoop.h"

#include <frontend/alarms/TrackAlarmTrimmer.h>

#include <json/JsonComposer>

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace zelttest {

namespace {

/// What the device has told of one of its live targets so far.
struct Target
{
    orvexcore::TrackId id;
    int points = 0;
    int events = 0;
};

/// Random sequences of targets that arrive, move, raise alarms and leave, with numbers that the
/// device gives again or not and with or without unique parts, fed to the store with the journal
/// and its trimmer wired as at start-up (a trim after each new track, from the event loop).
class TrimSequence
{
public:
    TrimSequence(unsigned seed, int alarmMaxCount, bool unique, int numbers)
        : m_random(seed)
        , m_unique(unique)
        , m_numbers(numbers)
    {
        m_units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
        m_journal = std::make_unique<oculon::AlarmObjectsProvider>(&m_store, m_dir.filePath("alarms.json"));
        m_trimmer = std::make_unique<oculon::TrackAlarmTrimmer>(&m_store, m_journal.get(), alarmMaxCount);
        m_trimming = QObject::connect(
            &m_store, &oculon::TrackObjectsProvider::inserted, &m_store, [this] { m_trimmer->trim(); },
            Qt::QueuedConnection);
        QObject::connect(m_journal.get(), &oculon::AlarmObjectsProvider::aboutToRemove, [this](int first, int last) {
            for (int i = first; i <= last; ++i)
                m_trimmed.insert(rowKey(m_journal->alarm(i).trackId, m_journal->alarm(i).event));
        });
    }

    ~TrimSequence() { QObject::disconnect(m_trimming); }

    /// One random step; returns what it did, for the failure's trace.
    std::string step()
    {
        std::ostringstream done;
        const bool numbersLeft = m_numbers == 0 || static_cast<int>(m_live.size()) < m_numbers;
        const int choice = numbersLeft ? pick(10) : 3 + pick(7);
        if (m_live.empty() || choice < 3) {
            const Target target = arrive();
            done << "arrive " << target.id.source << "/" << target.id.unique.toStdString() << " with " << target.events
                 << " alarms";
        } else if (choice < 8) {
            Target& target = m_live[static_cast<std::size_t>(pick(static_cast<int>(m_live.size())))];
            const int points = 1 + pick(3);
            const bool alarm = pick(3) == 0;
            move(target, points, alarm);
            done << "move " << target.id.source << (alarm ? " with an alarm" : "");
        } else {
            const std::size_t index = static_cast<std::size_t>(pick(static_cast<int>(m_live.size())));
            const Target target = m_live[index];
            m_live.erase(m_live.begin() + static_cast<std::ptrdiff_t>(index));
            leave(target);
            done << "leave " << target.id.source;
        }
        // The trims that the step's new tracks queued.
        QCoreApplication::processEvents();
        return done.str();
    }

    /// Every cached object is named by a journal row, there is at most one per identity, and every
    /// live target without a unique part holds what the device sent of it; a target that left with
    /// a row of its identity and alarms of its own is cached. Every alarm the device sent has one
    /// row until a trim takes it, and a trimmed row does not come back.
    void checkInvariants(const std::string& trace)
    {
        SCOPED_TRACE(trace);
        std::map<orvexcore::TrackId, int> rows;
        std::set<RowKey> journaled;
        for (int i = 0; i < m_journal->count(); ++i) {
            const oculon::AlarmObject& row = m_journal->alarm(i);
            ++rows[row.trackId];
            const RowKey key = rowKey(row.trackId, row.event);
            EXPECT_TRUE(journaled.insert(key).second) << "two rows of one alarm of " << row.trackId.source;
            EXPECT_EQ(m_trimmed.count(key), 0u) << "a trimmed row of " << row.trackId.source << " came back";
        }
        for (const RowKey& sent : m_sent) {
            if (m_trimmed.count(sent) == 0) {
                EXPECT_EQ(journaled.count(sent), 1u) << "an alarm of " << std::get<0>(sent) << " has no row";
            }
        }
        std::map<orvexcore::TrackId, int> cached;
        std::map<orvexcore::TrackId, const TrackObject*> live;
        for (int i = 0; i < provider().count(); ++i) {
            const TrackObject& object = provider().track(i);
            if (object.cached) {
                ++cached[object.origin.id];
                EXPECT_GT(rows.count(object.origin.id), 0u)
                    << "a cached track " << object.origin.id.source << " that no journal row names";
            } else {
                EXPECT_EQ(live.count(object.origin.id), 0u) << "two live objects of " << object.origin.id.source;
                live[object.origin.id] = &object;
            }
        }
        for (const auto& [id, objects] : cached)
            EXPECT_EQ(objects, 1) << "cached objects of " << id.source;
        for (const Target& target : m_live) {
            const auto found = live.find(target.id);
            // A trim takes every object of an identity with a unique part, the live one too.
            if (!target.id.unique.isEmpty())
                continue;
            ASSERT_NE(found, live.end()) << "live target " << target.id.source << " is gone";
            EXPECT_EQ(found->second->origin.points.size(), target.points) << "points of " << target.id.source;
            EXPECT_EQ(found->second->origin.alarmEvents.size(), target.events) << "events of " << target.id.source;
        }
        if (m_left) {
            const bool kept = rows.count(m_left->id) > 0 && (!m_left->id.unique.isEmpty() || m_left->events > 0);
            if (kept) {
                EXPECT_EQ(cached.count(m_left->id), 1u)
                    << "target " << m_left->id.source << " with " << rows[m_left->id] << " rows and " << m_left->events
                    << " events left the store";
            }
            m_left.reset();
        }
    }

private:
    /// An alarm by its track's number and unique part and its time, which no two alarms share.
    using RowKey = std::tuple<int, QString, qint64>;

    static RowKey rowKey(const orvexcore::TrackId& id, const orvexcore::AlarmEvent& event)
    {
        return {id.source, id.unique, event.timestamp.toMSecsSinceEpoch()};
    }

    oculon::TrackObjectsProvider& provider() { return m_store; }

    int pick(int range) { return std::uniform_int_distribution<int>(0, range - 1)(m_random); }

    Target arrive()
    {
        // A device gives one number to one live target at a time.
        int number = 0;
        do {
            number = m_numbers > 0 ? 1 + pick(m_numbers) : ++m_lastNumber;
        } while (isLive(number));
        Target target;
        target.id = alarmTrack(number, 0).id;
        target.id.unique = m_unique ? QStringLiteral("u%1").arg(++m_serial) : QString();
        m_live.push_back(target);
        move(m_live.back(), 1 + pick(3), pick(2) == 0);
        return m_live.back();
    }

    bool isLive(int number) const
    {
        return std::any_of(m_live.begin(), m_live.end(), [number](const Target& t) { return t.id.source == number; });
    }

    void move(Target& target, int points, bool alarm)
    {
        QList<orvexcore::AlarmEvent> events;
        if (alarm)
            events.append(alarmEvent(++m_time, points - 1));
        orvexcore::Track track = alarmTrack(target.id.source, points, events);
        track.id = target.id;
        // A target that a trim took with its unique identity comes back with this message alone.
        if (!target.id.unique.isEmpty() && !provider().index(target.id)) {
            target.points = 0;
            target.events = 0;
        }
        target.points += points;
        target.events += events.size();
        for (const orvexcore::AlarmEvent& event : events)
            m_sent.insert(rowKey(target.id, event));
        m_store.processTracks(QStringLiteral("d1"), {track});
    }

    void leave(const Target& target)
    {
        // A trim may have taken a target with a unique part already, and with it what it got.
        if (provider().index(target.id))
            m_left = target;
        m_store.processRemove(QJsonObject {{"type", "removetracks"}, {"tracks", QJsonArray {json::toValue(target.id)}}},
                              true);
    }

    std::mt19937 m_random;
    const bool m_unique;
    const int m_numbers;
    QTemporaryDir m_dir;
    orvexcore::FixedUnitInfoManager m_units;
    AlarmTrackStore m_store {&m_units, "Device"};
    std::unique_ptr<oculon::AlarmObjectsProvider> m_journal;
    std::unique_ptr<oculon::TrackAlarmTrimmer> m_trimmer;
    QMetaObject::Connection m_trimming;
    std::vector<Target> m_live;
    std::optional<Target> m_left;
    /// Every alarm sent, and every row a trim took.
    std::set<RowKey> m_sent;
    std::set<RowKey> m_trimmed;
    int m_lastNumber = 0;
    int m_serial = 0;
    int m_time = 0;
};

} // namespace

TEST(TrimSequencesTest, CachedTracksAreNamedByRowsAndLiveTargetsKeepWhatTheyGot)
{
    for (const int alarmMaxCount : {0, 1, 2, 3, 5}) {
        for (const bool unique : {false, true}) {
            // 0: the device numbers its targets upward; otherwise it gives the numbers 1 to this
            // again and again.
            for (const int numbers : {0, 2, 5}) {
                for (unsigned seed = 1; seed <= 8; ++seed) {
                    TrimSequence sequence(seed, alarmMaxCount, unique, numbers);
                    std::ostringstream trace;
                    trace << "maximum " << alarmMaxCount << (unique ? ", unique parts" : ", numbers only")
                          << ", numbers " << numbers << ", seed " << seed << ":";
                    for (int step = 0; step < 150; ++step) {
                        trace << "\n  " << sequence.step();
                        sequence.checkInvariants(trace.str());
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
            }
        }
    }
}

} // namespace zelttest
