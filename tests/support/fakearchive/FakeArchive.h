#pragma once

#include <FakeDevice.h>

#include <core/archive/Settings.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace zelttest {

struct FakeArchiveOptions
{
    FakeDeviceOptions device;
    /// Seeds the generated archive: equal seeds give equal archives.
    unsigned seed = 1;
    int trackCount = 100;
    int pointsPerTrack = 3;
    /// The first recorded instant; tracks, dates and segments follow it day by day.
    QDateTime begin = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    int days = 3;
    /// How much of the time from begin is recorded (segments of every kind cover it, but for the
    /// gaps), and where a seek past it lands and playback ends; 0: the segments cover all days, and
    /// the recording goes on before and after them.
    std::chrono::seconds recorded {0};
    /// Stretches with nothing recorded, each from its first moment to its end, in order.
    QList<QPair<QDateTime, QDateTime>> gaps;
    /// Where the frames a seek can land on fall: this long after each whole second.
    std::chrono::milliseconds frameOffset {0};
    /// While playing, how often the player moves on by one second and pushes, as "tracks", the
    /// recorded points of that second, and as "removetracks" the identities of the tracks that
    /// ended a few seconds before. A second, as an archive server replays a recording.
    std::chrono::milliseconds playTick {1000};
    /// While playing, how often (in wall time) the player also tells the moment it has reached,
    /// as "player/playing" with that moment: a server that tells more than a recorder is known to,
    /// for a client that must take that too; 0 (the default): never, the player tells only the
    /// moments at which it starts, pauses and stops.
    std::chrono::milliseconds momentEvery {0};
    /// Tracks to hold instead of generated ones (each in the JSON form of a track), in this order.
    QJsonArray tracks;
    QString login = QStringLiteral("archivist");
    QString password;
};

/// An archive server on loopback over a FakeDevice: a seeded generated archive behind the
/// "provider/..." routes (find_tracks pages by the filter's "offset" and "count"), a player that
/// serves its commands in the order they arrive and pushes the moments at which its playback
/// starts, pauses or stops: "player/playing", "player/paused" or "player/stopped" with the moment
/// it stands at; a seek moves the moment silently to where the recording lets it (the next
/// recorded frame where the moment falls in a gap or before the recording, the end where it is
/// past it), a command that leaves the state as it was tells nothing, and playback stops by itself
/// at the recording's end. While playing it pushes the recorded points of the
/// player's moment as "tracks", the identities of the tracks that have ended as "removetracks",
/// and now and then the moment reached as "player/playing". Every push leaves in the order its
/// command or tick was served. The "source/..." routes work over a list of its own, with
/// "source/<id>/change_host" taken for any id. Faults per route go through device(); a route can
/// also answer a malformed reply, or hold its replies until released. Its REST service and its
/// pushes, at two addresses, can each go down and come back alone, as a recorder's web service and
/// its push channel fail apart. Lives on the thread that creates it, which must run an event loop
/// for the pushes.
class FakeArchive : public QObject
{
    Q_OBJECT

public:
    explicit FakeArchive(FakeArchiveOptions options = FakeArchiveOptions(), QObject* parent = nullptr);
    ~FakeArchive() override;

    /// Binds both servers; throws when an address is taken.
    void start();
    FakeDevice& device();
    http::ConnectionSettings httpSettings() const;
    http::ConnectionSettings webSocketSettings() const;
    /// Archive settings of a client of this server: its two addresses and its login, the rest
    /// default.
    orvex::archive::core::Settings clientSettings() const;

    /// The generated tracks in the archive's order, as the server writes them.
    const QJsonArray& tracks() const;
    /// The sources held now, as "source/find_all" answers them.
    QJsonArray sources() const;
    void setSources(const QJsonArray& sources);

    /// \a route answers a JSON object of the wrong shape for every archive record from now on.
    void setMalformed(const QString& route, bool malformed = true);
    /// Replies of \a route wait (at most 60 s) until released; they still arrive in order.
    void hold(const QString& route);
    void release(const QString& route);

    /// After start(), on the archive's thread. Its REST service alone ends (requests being served
    /// finish first, then its port is closed: a request meets "Connection error"); its player
    /// goes on and pushes to the WebSockets connected. Back on the same port with the sessions,
    /// faults and records it had.
    void restDown();
    void restBack();
    /// After start(), on the archive's thread. Its push channel alone ends (every client's
    /// WebSocket closes and the port refuses; what the player pushes meanwhile reaches nobody),
    /// its REST service goes on. Back on the same port.
    void pushesDown();
    void pushesBack();
    bool isRestUp() const;
    bool arePushesUp() const;

    /// Where a seek to \a asked lands.
    QDateTime landing(const QDateTime& asked) const;
    /// "STOPPED", "PAUSED" or "PLAYING", and the archive time the player stands at.
    QString playerState() const;
    QDateTime playerPosition() const;

    /// The route's request bodies, and every raw path that reached the server.
    QList<QJsonObject> requests(const QString& route) const;
    QStringList rawPaths() const;

signals:
    /// Emitted on the archive's thread after a push of \a topic, one that reached nobody while the
    /// push channel was down included.
    void pushed(const QString& topic);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace zelttest
