// The archive player adapter: exact orders through an in-process REST client, and the whole loop
// against the fake archive server.
#include "ArchiveServerFixture.h"

#include "EventLoop.h"
#include "LogCapture.h"

#include <FakeRestClient.h>

#include "core/archive/client/PlayerApiAdapter.h"

#include <exception/DuplicateEntity>

#include <QSignalSpy>

using namespace orvex::archive;
using core::PlayerState;
using zelttest::FakeRestClient;

namespace {

QJsonObject at(const QString& text)
{
    return QJsonObject {{"data", text}};
}

/// The signals of a player as "stopped <time>" lines.
struct PlayerLog
{
    explicit PlayerLog(const core::Player& player)
    {
        const auto* signalHolder = player.playerSignals().get();
        QObject::connect(signalHolder, &core::PlayerSignals::stopped,
                         [this](const QDateTime& t) { lines << "stopped " + t.toString(Qt::ISODate); });
        QObject::connect(signalHolder, &core::PlayerSignals::paused,
                         [this](const QDateTime& t) { lines << "paused " + t.toString(Qt::ISODate); });
        QObject::connect(signalHolder, &core::PlayerSignals::playing,
                         [this](const QDateTime& t) { lines << "playing " + t.toString(Qt::ISODate); });
    }
    QStringList take()
    {
        QStringList taken;
        taken.swap(lines);
        return taken;
    }
    QStringList lines;
};

TEST(PlayerApiAdapter, StateIsAskedUntilOneIsKnown)
{
    FakeRestClient rest;
    auto adapter = std::make_unique<client::PlayerApiAdapter>(&rest);
    core::Player& player = *adapter;
    PlayerLog log(player);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(rest.sent(), (QStringList {"GET player/get_state", "GET player/get_state"}));
    rest.reply(0, QJsonObject {{"data", "PAUSED"}, {"other", 1}});
    EXPECT_EQ(player.state(), PlayerState::PAUSED);
    EXPECT_EQ(rest.sent().size(), 2);
    EXPECT_TRUE(log.take().isEmpty());

    // An unreadable answer stores nothing and is logged; the later answer still counts.
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    FakeRestClient second;
    client::PlayerApiAdapter other(&second);
    core::Player& otherPlayer = other;
    otherPlayer.state();
    otherPlayer.state();
    otherPlayer.state();
    second.reply(0, at("paused"));
    second.reply(1, QJsonObject());
    EXPECT_TRUE(capture.contains("Unreadable archive player state: "));
    EXPECT_EQ(otherPlayer.state(), PlayerState::STOPPED);
    EXPECT_EQ(second.sent().size(), 4) << "still unknown: asked again";
    second.reply(2, at("PLAYING"));
    EXPECT_EQ(otherPlayer.state(), PlayerState::PLAYING);
}

TEST(PlayerApiAdapter, PushesSetTheStateBeforeTheSignal)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    QStringList seen;
    QObject::connect(player.playerSignals().get(), &core::PlayerSignals::paused,
                     [&](const QDateTime&) { seen << (player.state() == PlayerState::PAUSED ? "paused" : "wrong"); });
    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(seen, QStringList {"paused"});
    EXPECT_TRUE(rest.sent().isEmpty());
}

TEST(PlayerApiAdapter, StalePlayingAfterAStopIsDropped)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);

    rest.push("player/playing", at("2024-03-01T09:59:00Z"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T09:59:00Z"}) << "before any stop: always taken";

    rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
    rest.push("player/playing", at("2024-03-01T10:00:00Z"));
    rest.push("player/playing", at("2024-03-01T13:00:00+03:00"));
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(log.take(), QStringList {"stopped 2024-03-01T10:00:00Z"});

    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(log.take(), QStringList {"paused 2024-03-01T10:00:00Z"});
    rest.push("player/playing", at("2024-03-01T10:00:01Z"));
    EXPECT_EQ(player.state(), PlayerState::PLAYING);
    rest.push("player/playing", at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T10:00:01Z"});

    // The operator resumes at the instant of the last stop: whether the "playing" at that instant
    // answers the play or echoes the stop, the server alone knows, and its answer is followed.
    rest.push("player/stopped", at("2024-03-01T11:00:00Z"));
    player.play();
    rest.push("player/playing", at("2024-03-01T11:00:00Z"));
    EXPECT_EQ(log.take(), QStringList {"stopped 2024-03-01T11:00:00Z"});
    ASSERT_EQ(rest.sent().last(), "GET player/get_state");
    rest.reply(rest.sent().size() - 1, at("PLAYING"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T11:00:00Z"});
    // A seek is no play: a "playing" at the stop's instant after it is still the stale one.
    rest.push("player/stopped", at("2024-03-01T12:00:00Z"));
    player.seek(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC));
    rest.push("player/playing", at("2024-03-01T12:00:00Z"));
    EXPECT_EQ(log.take(), (QStringList {"stopped 2024-03-01T12:00:00Z"}));
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
}

/// What the adapter shows and sends after the operator's commands (as the archive bar gives them)
/// and what the server does, from a player stopped at 10:00. "!seek 10:00", "!play", "!stop"
/// give a command; "ok" answers the oldest command sent and not yet answered, "fail 4" fails it
/// with that code; "stopped 10:00" pushes; "state PLAYING" answers the oldest state question;
/// "offline" and "online" switch the connection. A null moment shows as "-". The server pushes
/// only when its playback starts, pauses or stops. The rules: one command out at a time, in the
/// operator's order, a later press dropping what still waits from earlier ones; a seek the server
/// answered shows the sought moment, running if it plays; a "playing" at the last stop's moment is
/// asked about; a failed command asks for the state and shows the answer unless a push came first,
/// and seeks the server to the clock where its moment was lost; one that could not reach the
/// server stops the clock.
TEST(PlayerApiAdapter, TheClockFollowsWhatTheServerTellsAndAsksWhereUnsure)
{
    struct Case
    {
        const char* name;
        QStringList steps;
        QStringList emitted;
        PlayerState state;
        QStringList sent;
    };
    const QString seek = "POST player/seek";
    const QString play = "POST player/play";
    const QString stop = "POST player/stop";
    const QString ask = "GET player/get_state";
    const QStringList playing1005 {"!seek 10:05", "!play", "ok", "playing 10:05", "ok"};
    const QList<Case> cases {
        {"a play from a chosen moment: the seek's answer shows it, the play's push runs the clock",
         {"!seek 11:00", "!play", "ok", "playing 11:00", "ok"},
         {"stopped 11:00", "playing 11:00"},
         PlayerState::PLAYING,
         {seek, play}},
        {"a second Play while it plays: the server tells nothing, the seek's answer moves the clock",
         playing1005 + QStringList {"!seek 12:00", "!play", "ok", "ok"},
         {"stopped 10:05", "playing 10:05", "playing 12:00"},
         PlayerState::PLAYING,
         {seek, play, seek, play}},
        {"a second Play before the first went: the first's play is dropped",
         {"!seek 11:00", "!play", "!seek 11:10", "!play", "ok", "ok", "playing 11:10", "ok"},
         {"stopped 11:00", "stopped 11:10", "playing 11:10"},
         PlayerState::PLAYING,
         {seek, seek, play}},
        {"a Stop after Plays still waiting: they are dropped, the Stop goes next",
         {"!seek 11:00", "!play", "!seek 11:10", "!play", "!seek 11:20", "!play", "!stop", "ok", "ok"},
         {"stopped 11:00"},
         PlayerState::STOPPED,
         {seek, stop}},
        {"a stop with no reply while it plays: the clock stands; the server still plays, from the clock's moment",
         playing1005 + QStringList {"!stop", "fail 4", "state PLAYING", "ok"},
         {"stopped 10:05", "playing 10:05", "stopped 10:05", "playing 10:05", "playing 10:05"},
         PlayerState::PLAYING,
         {seek, play, stop, ask, seek}},
        {"a command that timed out, then a second Play: the answer is not voided by the next command",
         playing1005 + QStringList {"!stop", "fail 4", "!seek 11:00", "!play", "state PLAYING", "ok", "ok"},
         {"stopped 10:05", "playing 10:05", "stopped 10:05", "playing 10:05", "playing 11:00"},
         PlayerState::PLAYING,
         {seek, play, stop, ask, seek, play}},
        {"a seek failed while it plays: the server is sought again to the moment asked for; refused too, no "
         "moment is shown",
         playing1005 + QStringList {"!seek 11:00", "fail 500", "state PLAYING", "fail 403"},
         {"stopped 10:05", "playing 10:05", "playing 10:05", "playing -"},
         PlayerState::PLAYING,
         {seek, play, seek, ask, seek}},
        {"a refused Play after a Stop whose stale echo comes after the refusal: the clock stands",
         playing1005
             + QStringList {"!stop", "ok", "stopped 10:06", "!seek 11:00", "!play", "ok", "fail 403", "playing 10:06",
                            "state STOPPED", "state STOPPED"},
         {"stopped 10:05", "playing 10:05", "stopped 10:06", "stopped 11:00"},
         PlayerState::STOPPED,
         {seek, play, stop, seek, play, ask, ask}},
        {"a stale echo of the server's own stop at the end of the recording",
         playing1005 + QStringList {"stopped 10:30", "playing 10:30", "state STOPPED"},
         {"stopped 10:05", "playing 10:05", "stopped 10:30"},
         PlayerState::STOPPED,
         {seek, play, ask}},
        {"Stop and a Play at once, the stop told after the Play's seek was answered: it stands where it was sought",
         playing1005
             + QStringList {"!stop", "!seek 11:00", "!play", "ok", "ok", "stopped 10:05", "ok", "playing 11:00"},
         {"stopped 10:05", "playing 10:05", "playing 11:00", "stopped 11:00", "playing 11:00"},
         PlayerState::PLAYING,
         {seek, play, stop, seek, play}},
        {"a seek served but answered 500, then its play told: the play is followed, and the server is sought again "
         "to the moment asked for, not to the clock",
         {"!seek 10:10", "!play", "ok", "ok", "!seek 10:40", "!play", "fail 500", "state STOPPED", "ok",
          "playing 10:40", "ok"},
         {"stopped 10:10", "stopped 10:10", "playing 10:40", "playing 10:40"},
         PlayerState::PLAYING,
         {seek, play, seek, ask, play, seek}},
        {"a second Play whose seek is answered before the first play's push: the replay plays from the second",
         {"!seek 11:00", "!play", "ok", "ok", "!seek 12:00", "!play", "ok", "playing 11:00", "ok"},
         {"stopped 11:00", "stopped 12:00", "playing 12:00"},
         PlayerState::PLAYING,
         {seek, play, seek, play}},
        {"a Play from where it stopped: the playing at the stop's moment is asked about, and followed",
         {"!seek 10:00", "!play", "ok", "playing 10:00", "ok", "state PLAYING"},
         {"stopped 10:00", "playing 10:00"},
         PlayerState::PLAYING,
         {seek, play, ask}},
        {"a play that timed out and was served later",
         {"!seek 11:00", "ok", "!play", "fail 4", "state STOPPED", "playing 11:00"},
         {"stopped 11:00", "stopped 11:00", "playing 11:00"},
         PlayerState::PLAYING,
         {seek, play, ask, seek}},
        {"a play answered with an error although the server played: the server is sought to the clock",
         {"!seek 11:00", "ok", "!play", "fail 500", "state PLAYING"},
         {"stopped 11:00", "playing 11:00"},
         PlayerState::PLAYING,
         {seek, play, ask, seek}},
        {"a stop refused while it plays: the clock runs on",
         playing1005 + QStringList {"!stop", "fail 403", "state PLAYING"},
         {"stopped 10:05", "playing 10:05"},
         PlayerState::PLAYING,
         {seek, play, stop, ask}},
        {"commands that cannot be sent: the clock stands",
         playing1005 + QStringList {"offline", "!stop", "!seek 10:10", "!play"},
         {"stopped 10:05", "playing 10:05", "stopped 10:05"},
         PlayerState::STOPPED,
         {seek, play}},
        {"an answer older than a push is not shown",
         {"!play", "fail 500", "playing 10:00:03", "state STOPPED"},
         {"playing 10:00:03"},
         PlayerState::PLAYING,
         {play, ask}},
        {"a playing at the stop's moment with no play sent",
         {"playing 10:00", "state STOPPED", "!seek 10:00", "ok", "playing 10:00", "state STOPPED"},
         {"stopped 10:00"},
         PlayerState::STOPPED,
         {ask, seek, ask}},
    };
    const auto time = [](const QString& text) {
        return QDateTime(QDate(2024, 3, 1), QTime::fromString(text, text.size() == 5 ? "hh:mm" : "hh:mm:ss"), Qt::UTC);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        core::Player& player = adapter;
        // Where every case begins: stopped at 10:00.
        rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
        PlayerLog log(player);
        int answered = 0;
        // The oldest request of \a method that is still unanswered.
        const auto oldest = [&](const QString& method) {
            const QStringList sent = rest.sent();
            for (int i = 0; i < sent.size(); ++i) {
                if (sent.at(i).startsWith(method) && !(answered & (1 << i)))
                    return i;
            }
            return -1;
        };
        for (const QString& step : c.steps) {
            const QStringList words = step.split(' ');
            if (step == "offline" || step == "online") {
                rest.connected = step == "online";
            } else if (step == "ok" || words.at(0) == "fail" || words.at(0) == "state") {
                const int index = oldest(words.at(0) == "state" ? "GET" : "POST");
                if (index < 0) {
                    ADD_FAILURE() << "nothing sent to answer with " << step.toStdString();
                    continue;
                }
                answered |= 1 << index;
                if (step == "ok")
                    rest.reply(index);
                else if (words.at(0) == "fail")
                    rest.fail(index, words.at(1).toInt());
                else
                    rest.reply(index, at(words.at(1)));
            } else if (words.at(0) == "!seek") {
                player.seek(time(words.at(1)));
            } else if (step == "!play") {
                player.play();
            } else if (step == "!stop") {
                player.stop();
            } else {
                rest.push("player/" + words.at(0), at(time(words.at(1)).toString(Qt::ISODate)));
            }
        }
        QStringList emitted;
        for (const QString& line : log.take()) {
            const QStringList words = line.split(' ');
            const QTime moment = QDateTime::fromString(words.value(1), Qt::ISODate).time();
            emitted << words.at(0) + " "
                    + (moment.isValid() ? moment.toString(moment.second() ? "hh:mm:ss" : "hh:mm") : "-");
        }
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(player.state(), c.state);
        EXPECT_EQ(rest.sent(), c.sent);
    }
}

TEST(PlayerApiAdapter, CommandsPostOneAtATimeAndChangeNothing)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);
    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    log.take();
    player.play();
    player.pause();
    player.stop();
    player.seek(QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0, 750), Qt::OffsetFromUTC, 3 * 3600));
    player.seek(QDateTime());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rest.sent().size(), i + 1) << "the next command waits for this one";
        rest.reply(i);
    }
    // The server tells nothing of a seek: its answer is what tells where the replay stands.
    EXPECT_EQ(log.take(), QStringList {"paused 2024-03-01T09:00:00Z"});
    EXPECT_EQ(rest.sent(),
              (QStringList {"POST player/play", "POST player/pause", "POST player/stop", "POST player/seek",
                            "POST player/seek"}));
    EXPECT_EQ(rest.request(0).body, QJsonObject());
    EXPECT_EQ(rest.request(3).body, (QJsonObject {{"seek", "2024-03-01T09:00:00Z"}}));
    EXPECT_EQ(rest.request(4).body, (QJsonObject {{"seek", ""}}));
    EXPECT_EQ(player.state(), PlayerState::PAUSED);
    EXPECT_TRUE(log.take().isEmpty());

    FakeRestClient offline;
    offline.connected = false;
    client::PlayerApiAdapter idle(&offline);
    static_cast<core::Player&>(idle).play();
    static_cast<core::Player&>(idle).stop();
    EXPECT_TRUE(offline.sent().isEmpty());
}

TEST(PlayerApiAdapter, UnreadablePushesAreDroppedByTheClient)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);
    rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
    log.take();
    rest.push("player/paused", at("yesterday"));
    rest.push("player/playing", QJsonObject {{"data", 5}});
    rest.push("player/stopped", QJsonObject());
    EXPECT_EQ(rest.pushFailures().size(), 3);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_TRUE(log.take().isEmpty());
    rest.push("player/playing", at("2024-03-01T10:00:00Z"));
    EXPECT_TRUE(log.take().isEmpty()) << "the stop time survived the unreadable stop";
}

TEST(PlayerApiAdapter, DestructionWithdrawsTheTopicsAndLateAnswers)
{
    FakeRestClient rest;
    auto adapter = std::make_unique<client::PlayerApiAdapter>(&rest);
    static_cast<core::Player&>(*adapter).state();
    EXPECT_THROW(client::PlayerApiAdapter second(&rest), exception::DuplicateEntity);
    adapter.reset();
    for (const char* topic : {"player/playing", "player/paused", "player/stopped"})
        EXPECT_FALSE(rest.subscribed(topic)) << topic;
    rest.reply(0, at("PLAYING")); // reaches nothing
    client::PlayerApiAdapter next(&rest);
    EXPECT_TRUE(rest.subscribed("player/playing"));
}

class PlayerApiAdapterLoop : public zelttest::ArchiveServerFixture
{
};

TEST_F(PlayerApiAdapterLoop, FollowsTheServersPlayer)
{
    connectAndLogIn();
    client::PlayerApiAdapter adapter(client.get());
    core::Player& player = adapter;
    PlayerLog log(player);
    player.seek(QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.lines.size() == 1; }, 20000));
    EXPECT_EQ(log.take(), QStringList {"stopped 2024-03-01T10:00:00Z"});
    player.play();
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::PLAYING; }, 20000));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T10:00:00Z"});
    player.pause();
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::PAUSED; }, 20000));
    player.stop();
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::STOPPED; }, 20000));
    EXPECT_EQ(archive->requests("player/seek").value(0), (QJsonObject {{"seek", "2024-03-01T10:00:00Z"}}));
    // And the state, which the seek's answer did not tell before any was known.
    EXPECT_EQ(archive->rawPaths().filter("/api/v1/player/").size(), 5);
    EXPECT_EQ(archive->rawPaths().filter("/api/v1/player/get_state").size(), 1);
}

/// Play as the archive bar sends it, a seek and a play at once, of a stopped player: a server that
/// serves them in order pushes "stopped" for the seek and "playing" for the play at the same
/// moment; the play is followed, and so is the later moment the server then tells as it plays.
/// (The two requests may also reach the server the other way round: the play then starts from
/// where the player stood, and the seek moves it to the chosen moment.)
TEST_F(PlayerApiAdapterLoop, APlayFromAChosenMomentIsFollowedAsTheServerPlays)
{
    connectAndLogIn();
    client::PlayerApiAdapter adapter(client.get());
    core::Player& player = adapter;
    PlayerLog log(player);
    const QDateTime chosen(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    const QString fromChosen = "playing " + chosen.toString(Qt::ISODate);
    // Whether the log shows playing from the chosen moment, and then a later moment reached.
    const auto followed = [&] {
        const int from = log.lines.lastIndexOf(fromChosen);
        for (int i = from + 1; from >= 0 && i < log.lines.size(); ++i) {
            const QStringList words = log.lines.at(i).split(' ');
            if (words.at(0) == "playing" && QDateTime::fromString(words.at(1), Qt::ISODate) > chosen)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        player.seek(chosen);
        player.play();
        EXPECT_TRUE(zelttest::spinUntil(followed, 20000)) << log.lines.join(", ").toStdString();
        EXPECT_EQ(player.state(), PlayerState::PLAYING);
        player.stop();
        ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::STOPPED; }, 20000));
        log.take();
    }
}

} // namespace
