#include "FakeArchive.h"

#include <core/archive/sources/SourceSettings.h>
#include <core/tracks/Track.h>

#include <json/JsonComposer>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSet>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace zelttest {

namespace {

const QString findTracks = QStringLiteral("provider/find_tracks");
const QString findTrackById = QStringLiteral("provider/find_track_by_id");
const QString findTrackDates = QStringLiteral("provider/find_track_dates");
const QString findTelemetries = QStringLiteral("provider/find_telemetries");
const QString findSegments = QStringLiteral("provider/find_segments");
const QString findDates = QStringLiteral("provider/find_dates");
/// A route pattern of the server: any id, "/" included.
const QString changeHost = QStringLiteral("source/(.+)/change_host");

/// Wrong in type for every record the archive answers with.
QJsonObject malformedReply()
{
    return QJsonObject {{"tracks", 1},   {"all_tracks_count", "many"},
                        {"track", 1},    {"dates", 1},
                        {"segments", 1}, {"sources", 1},
                        {"id", 1},       {"data", 1}};
}

QJsonArray generateTracks(const FakeArchiveOptions& options)
{
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const QList<orvexcore::ObjectClass::Value> classes {orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::CAR,
                                                        orvexcore::ObjectClass::HUMAN};
    QJsonArray tracks;
    const qint64 span = qint64(options.days) * 86400;
    for (int i = 0; i < options.trackCount; ++i) {
        orvexcore::Track track;
        track.id.source = i % 3;
        track.id.unique = QStringLiteral("track-%1").arg(i);
        track.id.unit = QStringLiteral("unit-%1").arg(i % 2);
        track.id.device = QStringLiteral("device-%1").arg(i % 4);
        track.objectClass = classes.value(i % classes.size());
        track.priorityScore = unit(random);
        track.alarmLevel = static_cast<orvexcore::AlarmLevel::Value>(i % 4);
        const QDateTime start = options.begin.addSecs(qint64(unit(random) * (span - 3600)));
        for (int p = 0; p < options.pointsPerTrack; ++p) {
            orvexcore::TrackPoint point;
            point.coord = QGeoCoordinate(55.0 + unit(random), 37.0 + unit(random), 100.0 * unit(random));
            point.timestamp = start.addSecs(p);
            point.velocity.full = 20.0 * unit(random);
            point.geometry.distance = 1000.0 * unit(random);
            point.geometry.azimuth = 360.0 * unit(random);
            point.meter.rcs = unit(random);
            track.points.append(point);
        }
        tracks.append(json::toValue(track));
    }
    return tracks;
}

} // namespace

struct FakeArchive::Private
{
    struct Hold
    {
        bool held = false;
    };

    /// Waits while \a route is held; bounded so that a forgotten release never hangs a test.
    void waitHeld(const QString& route)
    {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait_for(lock, std::chrono::seconds(60), [&] { return !held.contains(route); });
    }

    QJsonObject answer(const QString& route, const std::function<QJsonObject()>& make)
    {
        waitHeld(route);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (malformed.contains(route))
                return malformedReply();
        }
        return make();
    }

    FakeArchiveOptions options;
    std::unique_ptr<FakeDevice> device;
    QJsonArray tracks;
    /// Whether its REST service and its push channel are up, once started; the archive's thread.
    bool restUp = false;
    bool pushesUp = false;

    mutable std::mutex mutex;
    std::condition_variable released;
    QSet<QString> held;
    QSet<QString> malformed;
    QJsonArray sources;
    int nextSourceId = 1;
    QString state = QStringLiteral("STOPPED");
    QDateTime position;
    /// Wall time since the player last told its moment.
    QElapsedTimer sinceMoment;
    /// Sends the pushes; set by the owner, called on its thread.
    std::function<void(const QJsonObject&)> send;
    QObject* owner = nullptr;

    /// Queues \a message for the owner's thread. Call under the lock: messages leave in the order
    /// in which the commands and ticks that made them were served.
    void enqueue(const QJsonObject& message)
    {
        QMetaObject::invokeMethod(
            owner, [send = send, message] { send(message); }, Qt::QueuedConnection);
    }

    /// The player's state and moment as a push. Call under the lock.
    void enqueueState()
    {
        if (state == QLatin1String("PLAYING"))
            sinceMoment.start();
        enqueue(QJsonObject {{"type", QStringLiteral("player/") + state.toLower()},
                             {"data", position.toString(Qt::ISODateWithMs)}});
    }
    /// The recorded tracks, read once, and those the player has shown and not yet removed.
    std::vector<orvexcore::Track> recorded;
    std::set<std::size_t> shown;

    QDateTime recordedEnd() const
    {
        const qint64 seconds
            = options.recorded.count() > 0 ? qint64(options.recorded.count()) : qint64(options.days) * 86400;
        return options.begin.addSecs(seconds);
    }

    /// The recorded stretches from \a from to \a to: the recording but for its gaps.
    QList<QPair<QDateTime, QDateTime>> recordedBetween(const QDateTime& from, const QDateTime& to) const
    {
        QList<QPair<QDateTime, QDateTime>> stretches;
        QDateTime at = std::max(from, options.begin);
        const QDateTime until = std::min(to, recordedEnd());
        for (const auto& gap : options.gaps) {
            if (gap.second <= at)
                continue;
            if (gap.first >= until)
                break;
            if (gap.first > at)
                stretches.append({at, gap.first});
            at = gap.second;
        }
        if (at < until)
            stretches.append({at, until});
        return stretches;
    }

    /// The first frame at or after \a at: frames fall at the frame offset after each second.
    QDateTime frameAt(const QDateTime& at) const
    {
        const QDateTime second = at.addMSecs(-at.time().msec());
        const QDateTime frame = second.addMSecs(options.frameOffset.count());
        return frame >= at ? frame : frame.addSecs(1);
    }

    /// Whether the recording ends where the options say; otherwise it goes on past the days it
    /// shows, as one that still records.
    bool bounded() const { return options.recorded.count() > 0; }

    /// Where a seek to \a asked lands: a recorder replays only what it recorded.
    QDateTime landing(const QDateTime& asked) const
    {
        if (!asked.isValid())
            return asked;
        if (!bounded() && (asked < options.begin || asked >= recordedEnd()))
            return frameAt(asked);
        const auto stretches = recordedBetween(asked, recordedEnd());
        if (stretches.isEmpty())
            return recordedEnd();
        return std::min(frameAt(stretches.first().first), stretches.first().second);
    }

    /// Moves the player on by one second: the points recorded in that second, per track, and the
    /// identities of the shown tracks that ended a while before. Call under the lock.
    void advance(QJsonArray& tracks, QJsonArray& removed)
    {
        const QDateTime from = position;
        position = position.addSecs(1);
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const orvexcore::Track& track = recorded[i];
            if (track.points.isEmpty())
                continue;
            orvexcore::Track moment = track;
            moment.points.clear();
            moment.alarmEvents.clear();
            for (int point = 0; point < track.points.size(); ++point) {
                const QDateTime& at = track.points.at(point).timestamp;
                if (at < from || at >= position)
                    continue;
                for (orvexcore::AlarmEvent event : track.alarmEvents) {
                    if (event.pointIndex == point) {
                        event.pointIndex = moment.points.size();
                        moment.alarmEvents.append(event);
                    }
                }
                moment.points.append(track.points.at(point));
            }
            if (!moment.points.isEmpty()) {
                tracks.append(json::toValue(moment));
                shown.insert(i);
            } else if (shown.count(i) && track.points.last().timestamp.addSecs(lingerSeconds) < position) {
                // A track that ended stays on the map a little, as a recording of it does.
                removed.append(json::toValue(track.id));
                shown.erase(i);
            }
        }
    }

    static constexpr int lingerSeconds = 5;
};

FakeArchive::FakeArchive(FakeArchiveOptions options, QObject* parent)
    : QObject(parent)
    , d(std::make_shared<Private>())
{
    d->options = std::move(options);
    d->device = std::make_unique<FakeDevice>(d->options.device);
    d->device->acceptCredentials(d->options.login, d->options.password);
    d->tracks = d->options.tracks.isEmpty() ? generateTracks(d->options) : d->options.tracks;
    d->position = d->options.begin;
    for (const QJsonValue& track : qAsConst(d->tracks)) {
        try {
            d->recorded.push_back(json::fromValue<orvexcore::Track>(track));
        } catch (const std::exception&) {
            // A track given in a form the client cannot read is served by the queries only.
            d->recorded.emplace_back();
        }
    }
    Private* p = d.get();
    FakeDevice& device = *d->device;

    device.addRoute(http::HttpMethod::PUT, findTracks, FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer(findTracks, [&] {
                            const int total = p->tracks.size();
                            const int offset = qBound(0, body.value("offset").toInt(0), total);
                            const int count
                                = body.value("count").isDouble() ? body.value("count").toInt() : total - offset;
                            QJsonArray page;
                            for (int i = offset; i < qMin(total, offset + qMax(0, count)); ++i)
                                page.append(p->tracks.at(i));
                            return QJsonObject {{"tracks", page}, {"all_tracks_count", total}};
                        });
                    }));
    device.addRoute(http::HttpMethod::PUT, findTrackById, FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer(findTrackById, [&] {
                            for (const QJsonValue& track : qAsConst(p->tracks)) {
                                if (track.toObject().value("id").toObject() == body)
                                    return QJsonObject {{"track", track}};
                            }
                            return QJsonObject();
                        });
                    }));
    device.addRoute(http::HttpMethod::PUT, findTrackDates, FakeDevice::RouteFunction([p](const QJsonObject&) {
                        return p->answer(findTrackDates, [&] {
                            QJsonArray dates;
                            for (int day = 0; day < p->options.days; ++day)
                                dates.append(p->options.begin.date().addDays(day).toString(Qt::ISODate));
                            return QJsonObject {{"dates", dates}};
                        });
                    }));
    device.addRoute(http::HttpMethod::PUT, findTelemetries, FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer(findTelemetries, [&] { return body; });
                    }));
    device.addRoute(http::HttpMethod::PUT, findSegments, FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer(findSegments, [&] {
                            // One segment of each kind (broadcast, video, tracks) over the part of
                            // the asked interval that the archive holds.
                            const QDateTime asked = QDateTime::fromString(body.value("begin").toString(), Qt::ISODate);
                            QDateTime askedEnd = QDateTime::fromString(body.value("end").toString(), Qt::ISODate);
                            if (!askedEnd.isValid())
                                askedEnd = asked.addDays(1);
                            QJsonArray segments;
                            const auto stretches = asked.isValid() ? p->recordedBetween(asked, askedEnd)
                                                                   : QList<QPair<QDateTime, QDateTime>>();
                            for (int type = 0; type < 3; ++type) {
                                for (const auto& stretch : stretches) {
                                    segments.append(QJsonObject {{"type", type},
                                                                 {"begin", stretch.first.toString(Qt::ISODate)},
                                                                 {"end", stretch.second.toString(Qt::ISODate)}});
                                }
                            }
                            return QJsonObject {{"segments", segments}};
                        });
                    }));
    device.addRoute(http::HttpMethod::PUT, findDates, FakeDevice::RouteFunction([p](const QJsonObject&) {
                        return p->answer(findDates, [&] {
                            QJsonArray dates;
                            for (int day = 0; day < p->options.days; ++day) {
                                dates.append(
                                    QJsonObject {{"type", day % 3},
                                                 {"date", p->options.begin.date().addDays(day).toString(Qt::ISODate)}});
                            }
                            return QJsonObject {{"dates", dates}};
                        });
                    }));

    // The player: each command changes the state and queues the push of the state it leaves in
    // one step under the lock, so that pushes follow the order in which the commands were served.
    d->owner = this;
    d->send = [this, p](const QJsonObject& message) {
        p->device->push(message);
        emit pushed(message.value("type").toString());
    };
    // "| `play()` | POST | "player/play" | {} | none |": a command's answer carries nothing.
    auto command = [p](const QString& route, const QString& newState) {
        return FakeDevice::RouteFunction([p, route, newState](const QJsonObject& body) {
            return p->answer(route, [&] {
                std::lock_guard<std::mutex> lock(p->mutex);
                // The client empties its view of the played tracks before a seek, and a stopped
                // player shows none.
                if (route == QLatin1String("player/seek")) {
                    // A seek is not told: the replay goes on, or stands, where it lands.
                    p->position = p->landing(QDateTime::fromString(body.value("seek").toString(), Qt::ISODate));
                    p->shown.clear();
                    if (p->state == QLatin1String("PLAYING"))
                        p->sinceMoment.start();
                    return QJsonObject();
                }
                if (p->state == newState)
                    return QJsonObject();
                p->state = newState;
                if (newState == QLatin1String("STOPPED"))
                    p->shown.clear();
                // "The archive server reports only the moments at which its playback starts,
                // pauses or stops, each with the archive timestamp of that moment."
                p->enqueueState();
                return QJsonObject();
            });
        });
    };
    device.addRoute(http::HttpMethod::POST, "player/play", command("player/play", "PLAYING"));
    device.addRoute(http::HttpMethod::POST, "player/pause", command("player/pause", "PAUSED"));
    device.addRoute(http::HttpMethod::POST, "player/stop", command("player/stop", "STOPPED"));
    device.addRoute(http::HttpMethod::POST, "player/seek", command("player/seek", QString()));
    // "state request | GET | "player/get_state" | none | {"data": state name}"
    device.addRoute(http::HttpMethod::GET, "player/get_state", FakeDevice::RouteFunction([p](const QJsonObject&) {
                        return p->answer("player/get_state", [&] {
                            std::lock_guard<std::mutex> lock(p->mutex);
                            return QJsonObject {{"data", p->state}};
                        });
                    }));
    auto* ticker = new QTimer(this);
    ticker->setInterval(d->options.playTick);
    connect(ticker, &QTimer::timeout, this, [p]() {
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->state != QLatin1String("PLAYING") || !p->position.isValid())
            return;
        QJsonArray current;
        QJsonArray removed;
        p->advance(current, removed);
        if (!current.isEmpty())
            p->enqueue(QJsonObject {{"type", "tracks"}, {"tracks", current}});
        if (!removed.isEmpty())
            p->enqueue(QJsonObject {{"type", "removetracks"}, {"tracks", removed}});
        if (p->bounded() && p->position >= p->recordedEnd()) {
            // The recording ends: the playback stops there by itself.
            p->position = p->recordedEnd();
            p->state = QStringLiteral("STOPPED");
            p->shown.clear();
            // "The archive server reports only the moments at which its playback starts, pauses
            // or stops, each with the archive timestamp of that moment."
            p->enqueueState();
            return;
        }
        if (p->options.momentEvery.count() > 0 && p->sinceMoment.hasExpired(p->options.momentEvery.count()))
            // Beyond what a recorder is known to tell: only where a test asks for it.
            p->enqueueState();
    });
    ticker->start();

    // Sources.
    device.addRoute(http::HttpMethod::GET, "source/find_all", FakeDevice::RouteFunction([p](const QJsonObject&) {
                        return p->answer("source/find_all", [&] {
                            std::lock_guard<std::mutex> lock(p->mutex);
                            return QJsonObject {{"sources", p->sources}};
                        });
                    }));
    device.addRoute(http::HttpMethod::POST, "source/add", FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer("source/add", [&] {
                            std::lock_guard<std::mutex> lock(p->mutex);
                            orvex::archive::core::SourceSettings settings;
                            settings.id = QStringLiteral("source-%1").arg(p->nextSourceId++);
                            settings.name = body.value("name").toString();
                            settings.deviceId = QStringLiteral("device-") + settings.id;
                            settings.http = {body.value("host").toString(), 8080};
                            settings.broadcast = {body.value("host").toString(), 8081};
                            const QJsonObject source = json::toValue(settings).toObject();
                            p->sources.append(source);
                            return source;
                        });
                    }));
    device.addRoute(http::HttpMethod::DELETE, "source/delete", FakeDevice::RouteFunction([p](const QJsonObject& body) {
                        return p->answer("source/delete", [&] {
                            std::lock_guard<std::mutex> lock(p->mutex);
                            for (int i = 0; i < p->sources.size(); ++i) {
                                if (p->sources.at(i).toObject().value("id") == body.value("id")) {
                                    p->sources.removeAt(i);
                                    break;
                                }
                            }
                            return QJsonObject();
                        });
                    }));
    device.addRoute(http::HttpMethod::POST, changeHost, FakeDevice::RouteFunction([p](const QJsonObject&) {
                        return p->answer(changeHost, [] { return QJsonObject(); });
                    }));
}

FakeArchive::~FakeArchive()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->held.clear();
    }
    d->released.notify_all();
    d->device.reset();
}

void FakeArchive::start()
{
    d->device->start();
    d->restUp = true;
    d->pushesUp = true;
}

void FakeArchive::restDown()
{
    if (!d->restUp)
        return;
    d->device->closeHttp();
    d->restUp = false;
}

void FakeArchive::restBack()
{
    if (d->restUp)
        return;
    // The same device: its tokens, and with them the clients' sessions, are still valid.
    d->device->reopenHttp();
    d->restUp = true;
}

void FakeArchive::pushesDown()
{
    if (!d->pushesUp)
        return;
    d->device->closeWebSocket();
    d->pushesUp = false;
}

void FakeArchive::pushesBack()
{
    if (d->pushesUp)
        return;
    d->device->reopenWebSocket();
    d->pushesUp = true;
}

bool FakeArchive::isRestUp() const
{
    return d->restUp;
}

bool FakeArchive::arePushesUp() const
{
    return d->pushesUp;
}

FakeDevice& FakeArchive::device()
{
    return *d->device;
}

http::ConnectionSettings FakeArchive::httpSettings() const
{
    return d->device->httpSettings();
}

orvex::archive::core::Settings FakeArchive::clientSettings() const
{
    orvex::archive::core::Settings settings;
    settings.restEntry.httpAddress = httpSettings();
    settings.restEntry.broadcastAddress = webSocketSettings();
    settings.restEntry.login = d->options.login;
    return settings;
}

http::ConnectionSettings FakeArchive::webSocketSettings() const
{
    return http::ConnectionSettings {d->options.device.address, d->device->webSocketPort()};
}

const QJsonArray& FakeArchive::tracks() const
{
    return d->tracks;
}

QJsonArray FakeArchive::sources() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->sources;
}

void FakeArchive::setSources(const QJsonArray& sources)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->sources = sources;
}

void FakeArchive::setMalformed(const QString& route, bool malformed)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (malformed)
        d->malformed.insert(route);
    else
        d->malformed.remove(route);
}

void FakeArchive::hold(const QString& route)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->held.insert(route);
}

void FakeArchive::release(const QString& route)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->held.remove(route);
    }
    d->released.notify_all();
}

QDateTime FakeArchive::landing(const QDateTime& asked) const
{
    return d->landing(asked);
}

QString FakeArchive::playerState() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->state;
}

QDateTime FakeArchive::playerPosition() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->position;
}

QList<QJsonObject> FakeArchive::requests(const QString& route) const
{
    return d->device->requests(route);
}

QStringList FakeArchive::rawPaths() const
{
    QStringList paths;
    for (const auto& request : d->device->rawRequests())
        paths << request.path;
    return paths;
}

} // namespace zelttest
